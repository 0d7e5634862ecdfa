#include "engine/port_types.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The four databases keep their numbers; a port of no known database (and any value a damaged
// record could hold) counts as the first, whose colour entries every such port is drawn with.
TEST(DatabaseNumber, KnownDatabasesKeepTheirNumberOthersCountAsTheFirst) {
    struct Case {
        int stored;
        int expected;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}, {-1, 1}, {32767, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(databaseNumber(static_cast<PortDatabaseId>(c.stored)), c.expected) << c.stored;
    }
}

} // namespace
} // namespace zephrune
