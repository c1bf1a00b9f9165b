#include <QApplication>
#include <QLabel>

#include "shell/AppState.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel label(Version::caption());
    label.setWindowTitle(Version::caption());
    label.resize(996, 705);
    label.show();
    return app.exec();
}
