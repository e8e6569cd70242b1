#include <gtest/gtest.h>

#include "engine/core/log.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests check log lines through captures; keep the console quiet.
    sk::log::SetMinimumLevel(sk::LogLevel::Error);
    return RUN_ALL_TESTS();
}
