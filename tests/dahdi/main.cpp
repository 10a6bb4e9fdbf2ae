#include <gtest/gtest.h>

#include <QCoreApplication>

// The source's notifiers need an event loop to fire in.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
