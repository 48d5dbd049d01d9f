// Qt's own texts in French: the key names that menus show, the edit fields' context menu and the
// standard buttons of Qt's dialogs.
#include "ui/Translations.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Qt Test runs initTestCase first, so the translations installed there serve the other slots.
class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The English name beforehand shows that the French ones come from the installation and
        // not from the environment.
        QCOMPARE(QKeySequence(QStringLiteral("Del")).toString(QKeySequence::NativeText),
                 QStringLiteral("Del"));
        QVERIFY(ui::InstallQtTranslations(*qApp));
        // Once is enough: a second call installs nothing more.
        QVERIFY(ui::InstallQtTranslations(*qApp));
    }

    // Supplies the rows for keyNamesInMenus, which runs once per row. The column names must match
    // the variables that QFETCH declares there.
    void keyNamesInMenus_data() {
        QTest::addColumn<QString>("raccourci");
        QTest::addColumn<QString>("affiche");
        QTest::newRow("Return") << "Return"
                                << "Retour";
        QTest::newRow("Del") << "Del"
                             << "Suppr";
        QTest::newRow("Ins") << "Ins"
                             << "Inser";
        QTest::newRow("Alt+Return") << "Alt+Return"
                                    << "Alt+Retour";
        QTest::newRow("Ctrl+Shift+Tab") << "Ctrl+Shift+Tab"
                                        << "Ctrl+Maj+Tab";
        QTest::newRow("Ctrl+Del") << "Ctrl+Del"
                                  << "Ctrl+Suppr";
    }
    void keyNamesInMenus() {
        QFETCH(QString, raccourci);
        QFETCH(QString, affiche);
        // The portable form reads the English names in any language, and the native form writes
        // the translated ones: "Ctrl+Shift+Tab" becomes "Ctrl+Maj+Tab".
        QCOMPARE(QKeySequence(raccourci, QKeySequence::PortableText).toString(QKeySequence::NativeText),
                 affiche);
    }

    void editContextMenu() {
        QLineEdit champ;
        champ.setText(QStringLiteral("texte"));
        // The caller owns the menu. Declared after the field, it is destroyed before it.
        const std::unique_ptr<QMenu> menu(champ.createStandardContextMenu());
        QStringList textes;
        // Separators have no text, and a tab divides the label from its shortcut, so the part
        // before the tab is kept.
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                textes << action->text().section(QLatin1Char('\t'), 0, 0);
        QCOMPARE(textes, (QStringList{"&Annuler", "&Rétablir", "Co&uper", "Cop&ier", "Co&ller", "Supprimer",
                                      "Tout sélectionner"}));
    }

    void standardButtons() {
        QDialogButtonBox boutons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                                 QDialogButtonBox::No);
        QCOMPARE(boutons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
        QCOMPARE(boutons.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Oui"));
        QCOMPARE(boutons.button(QDialogButtonBox::No)->text(), QStringLiteral("&Non"));
    }
};

// Creates the application that qApp and the widgets need, then runs the slots. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTranslations)
#include "TestTranslations.moc"
