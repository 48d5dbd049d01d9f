#include "MsgDlg.h"
#include "Startup.h"
#include "base/Errors.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    try {
        return LanceProgramme();
    } catch (const base::Exception& e) {
        MsgErreur(nullptr, e.message());
        return 1;
    }
}
