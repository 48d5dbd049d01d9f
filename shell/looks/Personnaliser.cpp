/*
 * Builds the dialog that customises the main window, then applies each change as soon as it is
 * made. The constructor creates both pages, lists the window's direct toolbars and its menu bar,
 * and connects the change handlers last. Each row of clbBarres has an entry at the same index in
 * barres_, which is how a ticked row finds its toolbar. A theme choice goes out through the
 * callback given by the caller. Closing the dialog undoes nothing.
 */
#include "Personnaliser.h"

#include "Boutons.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Keys exchanged with the caller, kept apart from the labels shown in cbTheme.
const QString kThemeOfficeXP = QStringLiteral("OfficeXP");
const QString kThemeDefaut = QStringLiteral("Default");

} // namespace

TfPersonnaliser::TfPersonnaliser(QMainWindow* Principale, const QString& Theme,
                                 std::function<void(const QString&)> DefinitTheme)
    : TfAncModale(Principale), definitTheme_(std::move(DefinitTheme)) {
    setObjectName(QStringLiteral("fPersonnaliser"));
    setWindowTitle(QStringLiteral("Personnaliser les barres d'outils"));

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    tsBarres = new QWidget(pcMain);
    tsBarres->setObjectName(QStringLiteral("tsBarres"));
    pcMain->addTab(tsBarres, QStringLiteral("Barres d'outils"));
    clbBarres = new QListWidget(tsBarres);
    clbBarres->setObjectName(QStringLiteral("clbBarres"));
    auto* lBarres = new QLabel(QStringLiteral("&Barres d'outils disponibles:"), tsBarres);
    lBarres->setBuddy(clbBarres);
    auto* barres = new QVBoxLayout(tsBarres);
    barres->addWidget(lBarres);
    barres->addWidget(clbBarres);

    tsOptions = new QWidget(pcMain);
    tsOptions->setObjectName(QStringLiteral("tsOptions"));
    pcMain->addTab(tsOptions, QStringLiteral("Options"));
    cbTheme = new QComboBox(tsOptions);
    cbTheme->setObjectName(QStringLiteral("cbTheme"));
    cbTheme->addItems({QStringLiteral("Par défaut"), QStringLiteral("Look Office XP")});
    auto* lTheme = new QLabel(QStringLiteral("&Style des menus et des barres d'outils :"), tsOptions);
    lTheme->setBuddy(cbTheme);
    auto* options = new QVBoxLayout(tsOptions);
    options->addWidget(lTheme);
    options->addWidget(cbTheme);
    options->addStretch();

    bFermer = Bouton(this, "bFermer", QStringLiteral("Fermer"));
    bFermer->setDefault(true);
    addCancelButton(bFermer);
    connect(bFermer, &QPushButton::clicked, this, &TfPersonnaliser::reject);

    auto* disposition = new QVBoxLayout(this);
    disposition->addWidget(pcMain);
    disposition->addLayout(LigneBoutons({bFermer}));

    if (Principale) {
        for (QToolBar* barre : Principale->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            auto* ligne = new QListWidgetItem(barre->windowTitle(), clbBarres);
            // Set without the selectable flag, so a row can be ticked but not selected.
            ligne->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // isVisibleTo ignores whether the main window itself is on screen, so a hidden window
            // still gives the right ticks.
            ligne->setCheckState(barre->isVisibleTo(Principale) ? Qt::Checked : Qt::Unchecked);
            barres_.append(barre);
        }
        if (QMenuBar* menu = Principale->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
            auto* ligne = new QListWidgetItem(QStringLiteral("Menu"), clbBarres);
            // Without ItemIsEnabled the row shows its tick but the user cannot change it.
            ligne->setFlags(Qt::ItemIsUserCheckable);
            ligne->setCheckState(menu->isVisibleTo(Principale) ? Qt::Checked : Qt::Unchecked);
            // The null entry keeps barres_ aligned with the rows.
            barres_.append(nullptr);
        }
    }
    // An unknown theme name selects the default. Both signals are connected after this point, so
    // filling the controls triggers neither handler.
    cbTheme->setCurrentIndex(Theme == kThemeOfficeXP ? 1 : 0);
    connect(clbBarres, &QListWidget::itemChanged, this, &TfPersonnaliser::clbBarresChange);
    connect(cbTheme, &QComboBox::currentIndexChanged, this, &TfPersonnaliser::cbThemeChange);
}

void TfPersonnaliser::clbBarresChange(QListWidgetItem* ligne) {
    const int rang = clbBarres->row(ligne);
    // Null for the menu bar's row, and also for a toolbar destroyed since, because QPointer clears
    // itself.
    QToolBar* barre = rang >= 0 && rang < barres_.size() ? barres_.at(rang).data() : nullptr;
    if (barre)
        barre->setVisible(ligne->checkState() == Qt::Checked);
}

void TfPersonnaliser::cbThemeChange(int index) {
    if (definitTheme_)
        definitTheme_(index == 1 ? kThemeOfficeXP : kThemeDefaut);
}
