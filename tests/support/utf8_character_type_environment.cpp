// Every test binary runs under a character type whose encoding is UTF-8, as
// the programs do (platform/utf8_character_type.h): the database client reads
// the paths of folders named in Japanese in that encoding.
#include "platform/utf8_character_type.h"

#include <gtest/gtest.h>

namespace {

class Utf8CharacterTypeEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(verda::UseUtf8CharacterType()); }
};

[[maybe_unused]] ::testing::Environment* const kUtf8CharacterTypeEnvironment =
    ::testing::AddGlobalTestEnvironment(new Utf8CharacterTypeEnvironment);

} // namespace
