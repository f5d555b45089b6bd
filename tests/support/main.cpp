#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Tests never reach the real update server: the loopback's discard port refuses at once.
    ::setenv("BRIVEL_UPDATE_VERSION_URL", "http://127.0.0.1:9/latest-version.txt", 0);
    // Tests of the desktop backend draw nowhere.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
