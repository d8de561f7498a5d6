// Test main for code without widgets. The locale comes from the environment (de_DE.UTF-8 under
// ctest), as the QApplication sets it in the real host, so a decimal comma written by a
// locale-aware formatter shows up in the tests.
#include <clocale>

#include <gtest/gtest.h>

#include "private_home.h"
#include "quiet_exit.h"

int main(int argc, char** argv)
{
    RegisterQuietExit();
    UsePrivateHome();
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
