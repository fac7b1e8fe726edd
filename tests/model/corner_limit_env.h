// The test environment of the programs that build rings up to the corner limit: the strings of
// the limit's message, and the allocator without its block checks (each free would walk every
// live block), decided before the first block is made. The live counters still catch every
// record left behind (kNone: no record of any kind).
#pragma once

#include "tests/model/store_test_env.h"

namespace model_test {

inline const bool kPlainAllocator = (AllocChecking = 0, true);

inline std::string LimitStrings() {
  std::string s = StringSource();
  AddPlaceholderText(&s, kMsgTooManyCornersPlace);
  AddPlaceholderText(&s, kMsgTooManyCorners);
  return s;
}

inline ::testing::Environment* const kLimitEnv =
    ::testing::AddGlobalTestEnvironment(new Environment(LimitStrings()));

inline const std::vector<int32_t> kNone(kLiveCounterCount, 0);

}  // namespace model_test
