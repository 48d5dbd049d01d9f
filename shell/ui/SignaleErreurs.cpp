#include "SignaleErreurs.h"

#include "base/Errors.h"
#include "services/MsgDlg.h"

#include <exception>

bool SignaleErreurs(QWidget* proprietaire, const std::function<void()>& travail) {
    try {
        travail();
        return true;
    } catch (const base::EAbort&) {
    } catch (const base::Exception& e) {
        MsgErreur(proprietaire, e.message());
    } catch (const std::exception& e) {
        MsgErreur(proprietaire, QString::fromLocal8Bit(e.what()));
    }
    return false;
}
