#pragma once

#include "Anc.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QMainWindow;
class QPushButton;
class QTabWidget;
class QToolBar;
class QWidget;

// The toolbar customisation: shows or hides the main window's toolbars at once, and switches the look
// of menus and toolbars between the two themes "Default" and "OfficeXP".
class TfPersonnaliser : public TfAncModale {
    Q_OBJECT
public:
    // The toolbars of the window, in their creation order, then its menu bar (which cannot be hidden).
    // Theme: the current theme; DefinitTheme switches it.
    TfPersonnaliser(QMainWindow* Principale, const QString& Theme,
                    std::function<void(const QString&)> DefinitTheme);

    QTabWidget* pcMain;
    QWidget* tsBarres;
    QWidget* tsOptions;
    QListWidget* clbBarres;
    QComboBox* cbTheme;
    QPushButton* bFermer;

private:
    void clbBarresChange(QListWidgetItem* ligne);
    void cbThemeChange(int index);

    QList<QPointer<QToolBar>> barres_; // by line of clbBarres; the menu bar's line has none
    std::function<void(const QString&)> definitTheme_;
};
