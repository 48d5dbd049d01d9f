/*
 * Builds the about box and the texts it shows. Everything is read once, in the constructors: the
 * version from the build's macros, the system from QSysInfo, the memory from /proc/meminfo and the
 * web and support addresses from an ini file, so an open box does not follow later changes.
 * TfAbout lays out the common lines in a grid; TfApropos then replaces the name and title and
 * appends its own lines to that grid. Missing memory figures or a missing ini file leave their
 * labels blank.
 */
#include "Apropos.h"

#include "base/NumberMask.h"
#include "ini/IniFile.h"
#include "services/Globals.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QSysInfo>

#ifndef LEDGORA_VERSION_MAJOR
#error "the build gives the program's version"
#endif

namespace {

// The value in kB of a line of /proc/meminfo; empty when it is missing.
std::optional<qint64> ValeurMeminfo(const QString& meminfo, const QString& cle) {
    // MultilineOption lets ^ match at the start of each line, so the key is found on whichever
    // line it stands but not in the middle of one. "MemTotal:  16000000 kB" gives 16000000.
    const QRegularExpression ligne(QStringLiteral("^%1:\\s*(\\d+)\\s*kB").arg(cle),
                                   QRegularExpression::MultilineOption);
    const QRegularExpressionMatch trouve = ligne.match(meminfo);
    if (!trouve.hasMatch())
        return std::nullopt;
    return trouve.captured(1).toLongLong();
}

QString TexteMeminfo() {
    QFile fichier(QStringLiteral("/proc/meminfo"));
    // Without the file, as on a system other than Linux, the empty text makes MemoireDisponible
    // return nullopt and the box shows no figures.
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(fichier.readAll());
}

QString NomSysteme() {
    return QStringLiteral("%1 (%2 %3)")
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion());
}

QLabel* Etiquette(QWidget* parent, const char* nom, const QString& texte = {}) {
    auto* label = new QLabel(texte, parent);
    label->setObjectName(QLatin1String(nom));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

std::optional<TMemoireDisponible> MemoireDisponible(const QString& meminfo) {
    const std::optional<qint64> total = ValeurMeminfo(meminfo, QStringLiteral("MemTotal"));
    const std::optional<qint64> disponible = ValeurMeminfo(meminfo, QStringLiteral("MemAvailable"));
    // A total of 0 is refused because it is the divisor below.
    if (!total || !disponible || *total <= 0)
        return std::nullopt;
    // Multiplying before dividing keeps the percentage in integers, rounded down: 5000000 of
    // 16000000 kB gives 31, where dividing first would give 0.
    return TMemoireDisponible{*disponible, static_cast<int>(*disponible * 100 / *total)};
}

QString TexteVersion(int majeure, int mineure, int version, int construction) {
    // Releases 1 to 26 map to a to z, so 4 gives d; beyond 26 there is no letter and the release
    // is seen only in the brackets.
    const QString lettre =
        version > 0 && version <= 26 ? QString(QChar(char16_t(u'a' + version - 1))) : QString();
    return QStringLiteral("Version %1.%2%3  (%1.%4.%5.%6)")
        .arg(majeure)
        .arg(mineure, mineure >= 10 ? 0 : 2, 10, QChar(u'0'))
        .arg(lettre)
        .arg(mineure, 2, 10, QChar(u'0'))
        .arg(version, 2, 10, QChar(u'0'))
        .arg(construction, 2, 10, QChar(u'0'));
}

TfAbout::TfAbout(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("fAbout"));
    setWindowTitle(QStringLiteral("A propos de..."));

    iLogoSoc = Etiquette(this, "iLogoSoc");
    const QIcon icone =
        qApp->windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : qApp->windowIcon();
    iLogoSoc->setPixmap(icone.pixmap(48, 48));
    lProductName = Etiquette(this, "lProductName");
    QFont gras = lProductName->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.5);
    lProductName->setFont(gras);
    lProductVersion = Etiquette(this, "lProductVersion",
                                TexteVersion(LEDGORA_VERSION_MAJOR, LEDGORA_VERSION_MINOR,
                                             LEDGORA_VERSION_PATCH, LEDGORA_VERSION_TWEAK));
    lProductRights = Etiquette(this, "lProductRights");
    lOSVersion = Etiquette(this, "lOSVersion", NomSysteme());

    const std::optional<TMemoireDisponible> memoire = MemoireDisponible(TexteMeminfo());
    PhysMem = Etiquette(this, "PhysMem",
                        memoire ? base::FormatFloat(QStringLiteral("#,##0"), double(memoire->Ko)) +
                                      QStringLiteral(" Ko")
                                : QString());
    FreeRes =
        Etiquette(this, "FreeRes", memoire ? QStringLiteral("%1 %").arg(memoire->PourcentLibre) : QString());
    auto* Label3 = new QLabel(QStringLiteral("Mémoire physique disponible:"), this);
    Label3->setBuddy(PhysMem);
    auto* Label4 = new QLabel(QStringLiteral("Ressources systèmes disponibles:"), this);
    Label4->setBuddy(FreeRes);

    bOK = new QPushButton(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->setAccessibleName(QStringLiteral("OK"));
    bOK->setDefault(true);
    connect(bOK, &QPushButton::clicked, this, &QDialog::accept);

    // Created without a parent; addLayout below hands it to the dialog's layout, which then owns
    // it. TfApropos can still add lines to it afterwards.
    grille_ = new QGridLayout;
    grille_->addWidget(lProductName, 0, 0, 1, 2);
    grille_->addWidget(lProductVersion, 1, 0, 1, 2);
    grille_->addWidget(lProductRights, 2, 0, 1, 2);
    grille_->addWidget(lOSVersion, 3, 0, 1, 2);
    grille_->addWidget(Label3, 4, 0);
    grille_->addWidget(PhysMem, 4, 1);
    grille_->addWidget(Label4, 5, 0);
    grille_->addWidget(FreeRes, 5, 1);
    auto* disposition = new QGridLayout(this);
    disposition->addWidget(iLogoSoc, 0, 0, Qt::AlignTop);
    disposition->addLayout(grille_, 0, 1);
    disposition->addWidget(bOK, 1, 0, 1, 2, Qt::AlignHCenter);
    // The dialog keeps to its size hint, so it grows with the lines TfApropos adds and the user
    // cannot resize it.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
}

TfApropos::TfApropos(QWidget* parent) : TfAbout(parent) {
    setObjectName(QStringLiteral("fApropos"));
    setWindowTitle(QStringLiteral("A propos de"));
    lProductName->setText(QStringLiteral("ZVQ Ledgora"));

    QString url;
    QString mail;
    const QString fichierWeb = RepApplication() + QStringLiteral("/Ledgora.web");
    if (QFileInfo::exists(fichierWeb)) {
        const ini::IniFile web(fichierWeb);
        url = web.ReadString(QStringLiteral("Internet"), QStringLiteral("HomePage"), {});
        mail = web.ReadString(QStringLiteral("Internet"), QStringLiteral("Email"), {});
    }
    lURL = Etiquette(this, "lURL", url);
    lMail = Etiquette(this, "lMail", mail);
    auto* libelleUrl = new QLabel(QStringLiteral("Site internet officiel:"), this);
    libelleUrl->setBuddy(lURL);
    auto* libelleMail = new QLabel(QStringLiteral("Support technique:"), this);
    libelleMail->setBuddy(lMail);
    // qVersion() is the Qt library loaded at run time, which can differ from the one compiled
    // against.
    lCredits = Etiquette(this, "lCredits",
                         QStringLiteral("Crédits additionnels :\n"
                                        "Qt %1, The Qt Company, licence LGPL 3\n"
                                        "SQLite, domaine public\n"
                                        "libzip, licence BSD à 3 clauses\n"
                                        "zlib, licence zlib\n"
                                        "libsodium, licence ISC")
                             .arg(QString::fromLatin1(qVersion())));
    auto* lUseRights =
        Etiquette(this, "lUseRights1",
                  QStringLiteral("Ce logiciel est protégé par le droit d'auteur.\n"
                                 "Toute reproduction ou diffusion non autorisée est interdite."));

    // Read once before the first addition, since each new row raises rowCount(): the base fills
    // rows 0 to 5, so rang is 6 and the lines go to rows 6 to 9.
    const int rang = Grille()->rowCount();
    Grille()->addWidget(libelleUrl, rang, 0);
    Grille()->addWidget(lURL, rang, 1);
    Grille()->addWidget(libelleMail, rang + 1, 0);
    Grille()->addWidget(lMail, rang + 1, 1);
    Grille()->addWidget(lCredits, rang + 2, 0, 1, 2);
    Grille()->addWidget(lUseRights, rang + 3, 0, 1, 2);
}
