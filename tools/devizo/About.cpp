/*
 * Fills the about box once, in the constructor, with the program's name and version, the system's
 * name and the physical memory. The version text and the memory figure come from two free
 * functions that need no window.
 */
#include "About.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QSysInfo>

QString TexteVersion(int majeure, int mineure, int correctif, int construction) {
    return QStringLiteral("Version %1.%2  (%1.%2.%3.%4)")
        .arg(majeure)
        .arg(mineure)
        .arg(correctif)
        .arg(construction, 2, 10, QChar(u'0'));
}

qint64 MemoirePhysiqueKo(const QString& meminfo) {
    // The multiline option lets "^" match at any line start, so the entry need not come first.
    // "MemTotal:  16316412 kB" gives 16316412.
    static const QRegularExpression ligne(QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch trouve = ligne.match(meminfo);
    return trouve.hasMatch() ? trouve.captured(1).toLongLong() : -1;
}

TfAbout::TfAbout(QWidget* parent) : TfAncModale(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("A propos de ZVQ Devizo"));

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // A standard computer icon stands in when no window icon is set.
    const QIcon icone = windowIcon().isNull() ? style()->standardIcon(QStyle::SP_ComputerIcon) : windowIcon();
    ProgramIcon->setPixmap(icone.pixmap(32, 32));

    ProductName = new QLabel(QStringLiteral("ZVQ Devizo"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont gras = ProductName->font();
    gras.setBold(true);
    ProductName->setFont(gras);

    Version = new QLabel(TexteVersion(LEDGORA_VERSION_MAJOR, LEDGORA_VERSION_MINOR, LEDGORA_VERSION_PATCH, 0),
                         this);
    Version->setObjectName(QStringLiteral("Version"));
    OSVersion = new QLabel(QSysInfo::prettyProductName(), this);
    OSVersion->setObjectName(QStringLiteral("OSVersion"));

    // Where this file cannot be opened the figure is -1, and the label is created empty rather
    // than left out.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    const qint64 memoire =
        meminfo.open(QIODevice::ReadOnly) ? MemoirePhysiqueKo(QString::fromLatin1(meminfo.readAll())) : -1;
    PhysMem = new QLabel(
        memoire < 0
            ? QString()
            : QStringLiteral("Mémoire physique : %1 Ko").arg(QLocale(QLocale::French).toString(memoire)),
        this);
    PhysMem->setObjectName(QStringLiteral("PhysMem"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* disposition = new QGridLayout(this);
    disposition->addWidget(ProgramIcon, 0, 0, 4, 1, Qt::AlignTop);
    disposition->addWidget(ProductName, 0, 1);
    disposition->addWidget(Version, 1, 1);
    disposition->addWidget(OSVersion, 2, 1);
    disposition->addWidget(PhysMem, 3, 1);
    disposition->addWidget(OKButton, 4, 0, 1, 2, Qt::AlignHCenter);
    // Holds the dialog at the size its content needs; the user cannot resize it.
    disposition->setSizeConstraint(QLayout::SetFixedSize);
}
