#pragma once

// What a first start ended at any instant leaves of the protected commands' password, and what the
// next start, where a person types another password into any offer, leaves of it.
#include "data/data_folder.h"
#include "data/password_digest.h"
#include "data/preferences.h"

#include <QString>

#include <gtest/gtest.h>

namespace zephrune::testing {

// What the first start has stored when its end comes.
enum class StoredPassword { Nothing, Password, NoPassword };

// The preferences of `paths` once a first start has ended having stored `stored`: no password, or
// its answer (the password `first`, or none when the offer was given up) in the write that marks
// the first start done.
inline void expectFirstStartStored(const DataPaths& paths, StoredPassword stored,
                                   const QString& first) {
    const auto read = LoadPreferences(paths);
    if (stored == StoredPassword::Nothing) {
        EXPECT_TRUE(!read.ok() || !read->databasePassword.isSet());
        return;
    }
    ASSERT_TRUE(read.ok());
    EXPECT_FALSE(read->firstRunPending);
    EXPECT_EQ(read->databasePassword.isSet(), stored == StoredPassword::Password);
    EXPECT_TRUE(stored != StoredPassword::Password ||
                PasswordMatches(read->databasePassword, first));
}

// The preferences of `paths` once the next start has run, a person typing `second` into any offer:
// the first start done, and the password the first start stored (`first`), none when it was given
// up, else the offer's (`second`).
inline void expectStoredAfterTheNextStart(const DataPaths& paths, StoredPassword stored,
                                          const QString& first, const QString& second) {
    const auto after = LoadPreferences(paths);
    ASSERT_TRUE(after.ok());
    EXPECT_FALSE(after->firstRunPending);
    switch (stored) {
    case StoredPassword::Password:
        EXPECT_TRUE(PasswordMatches(after->databasePassword, first));
        break;
    case StoredPassword::NoPassword:
        EXPECT_FALSE(after->databasePassword.isSet());
        break;
    case StoredPassword::Nothing:
        EXPECT_TRUE(PasswordMatches(after->databasePassword, second));
        break;
    }
}

} // namespace zephrune::testing
