// The main of the test programs that talk to a LibreOffice through UNO.
#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv)
{
    // The tests end offices under their own bridges and under the code under
    // test's: a write to a closed pipe must come back as an error, not end
    // the test program. menupad's main makes the same choice.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
