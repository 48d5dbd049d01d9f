/*
 * Loads Qt's French texts from the folder of Qt's own translations and installs them; the
 * translator, a named child of the application, also marks that the work is done.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

namespace ui {

namespace {

const char kTranslatorName[] = "QtFrenchTranslations";

} // namespace

bool InstallQtTranslations(QCoreApplication& application) {
    // A translator found here did load its catalogue, because a failed load deletes its object
    // below; after such a failure a later call therefore tries again.
    if (application.findChild<QTranslator*>(QLatin1String(kTranslatorName), Qt::FindDirectChildrenOnly))
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_fr" gathers the catalogues of every Qt module installed (base, multimedia ...).
    auto* translator = new QTranslator(&application);
    translator->setObjectName(QLatin1String(kTranslatorName));
    if (!translator->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qt"),
                          QStringLiteral("_"), folder)) {
        qWarning().noquote() << QStringLiteral("Traductions françaises de Qt introuvables dans « %1 » : les "
                                               "textes propres à Qt resteront en anglais.")
                                    .arg(folder);
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace ui
