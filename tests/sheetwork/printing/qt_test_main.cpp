// GoogleTest under a QApplication: the printer page needs fonts, the
// dialogs need widgets. The tests set QT_QPA_PLATFORM=offscreen.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
