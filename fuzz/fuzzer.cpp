// The libFuzzer entry of one target; ZEPHRUNE_FUZZ_TARGET names it (fuzz/CMakeLists.txt).
#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return zephrune::fuzz::ZEPHRUNE_FUZZ_TARGET(data, size);
}
