/*
 * Runs the account export dialogs against a small dossier and compares what they wrote with
 * literal contents or reference files. Exporte picks the dialog by file extension, Prepare fills
 * in its account and options, bOKClick does the work and Contenu reads the result back. Refusals
 * show in the dialog's result, in an absent file or in the texts kept by the frame. The frame and
 * its dossier are new for each test, but the temporary folder serves the whole run, so every
 * export needs a file name of its own.
 */
#include "CadreMdi.h"
#include "Lignes.h"
#include "OperationEssai.h"

#include "ExportCpte.h"
#include "LibImpor.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "dossier/DmDossier.h"
#include "ecri/EcriOper.h"
#include "klevctrl/KlevDateEdit.h"
#include "services/Dates.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace {

const QDate kAujourdhui{2024, 5, 15};

// Read without the Text flag, so CR LF pairs stay visible to the comparisons. The marker keeps a
// file that was never written apart from an empty one, which compteVide expects for the text
// format.
QByteArray Contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// The register's operations of the account as "date sens amount payee | comment".
QStringList Operations(int cpte) {
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL({QStringLiteral("select Dt, Sens, Mt, Tiers, Nature from Ecri where Genre = 'O' and Cpte = %1 "
                             "order by Dt, Code")
                  .arg(cpte)});
    q.Open();
    QStringList lignes;
    // The direction is in Sens, so the amount is printed without its sign: "12.5", "1200". The
    // five texts go into one arg call, so a "%1" inside a payee would not be replaced in turn.
    for (q.First(); !q.Eof(); q.Next())
        lignes << QStringLiteral("%1 %2 %3 %4 | %5")
                      .arg(q.Fields(0).AsDate().toString(Qt::ISODate), q.Fields(1).AsString(),
                           QString::number(std::abs(q.Fields(2).AsFloat())), q.Fields(3).AsString(),
                           q.Fields(4).AsString());
    return lignes;
}

} // namespace

class TestExportCpte : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    // Runs before each test and each data row. The clock is fixed before the frame exists, and the
    // accounts need the open dossier. Account 1 is the one exported, 2 stays empty to receive the
    // import, 3 stays empty for compteVide.
    void init() {
        DefinitHorloge([] { return kAujourdhui; });
        cadre_ = std::make_unique<CadreMdi>();
        QVERIFY(cadre_->OuvreDossierEssai());
        CompteEssai(1, QStringLiteral("Courant"));
        CompteEssai(2, QStringLiteral("Livret"));
        CompteEssai(3, QStringLiteral("Vide"));
        // The two-line comment matters to allerRetourQIF, where only "Pain" comes back; the payee
        // below carries the characters <, > and &, which QIF keeps as they are.
        OperationEssai(1, QDate(2024, 5, 2), QStringLiteral("D"), 12.5, QStringLiteral("Boulangerie"),
                       QStringLiteral("CB"), QStringLiteral("Pain\r\net viennoiseries"), QDate(2024, 5, 10));
        OperationEssai(1, QDate(2024, 5, 3), QStringLiteral("C"), 1200, QStringLiteral("<Martin & fils>"),
                       QString(), QStringLiteral("Salaire"));
        QVERIFY(rep_.isValid());
    }

    void cleanup() {
        cadre_.reset();
        DefinitHorloge({});
    }

    // The three formats, with "," as decimal separator and "!!" between the text columns.
    void formats_data() {
        QTest::addColumn<QString>("format");
        // The value serves twice: as the name of the file written and as that of the reference
        // file it must equal.
        QTest::newRow("qif") << QStringLiteral("export.qif");
        QTest::newRow("texte") << QStringLiteral("export.txt");
        QTest::newRow("html") << QStringLiteral("export.htm");
    }
    void formats() {
        QFETCH(QString, format);
        const QString chemin = Exporte(format, 1, {}, {});
        QCOMPARE(Contenu(chemin), Contenu(QStringLiteral(LEDGORA_GOLDEN_DIR "/") + format));
    }

    // An account without operations: the QIF header alone, an empty text file, the table's titles.
    void compteVide() {
        QCOMPARE(Contenu(Exporte(QStringLiteral("vide.qif"), 3, {}, {})), QByteArray("!Type:Bank\r\n"));
        QCOMPARE(Contenu(Exporte(QStringLiteral("vide.txt"), 3, {}, {})), QByteArray());
        const QByteArray html = Contenu(Exporte(QStringLiteral("vide.htm"), 3, {}, {}));
        QVERIFY(html.contains("<td>Date différé</td>"));
        QVERIFY(!html.contains("<td>1</td>"));
    }

    // A start date alone exports from that date on; an end before the start is refused.
    void periode() {
        // The limit is inclusive: the operation of 3 May is exported, that of 2 May is left out.
        const QString chemin = Exporte(QStringLiteral("depuis.qif"), 1, QStringLiteral("03/05/2024"), {});
        QCOMPARE(Contenu(chemin),
                 QByteArray("!Type:Bank\r\nD03/05/2024\r\nT1200\r\nP<Martin & fils>\r\nMSalaire\r\n^\r\n"));
        const QString refuse = Exporte(QStringLiteral("refuse.qif"), 1, QStringLiteral("04/05/2024"),
                                       QStringLiteral("03/05/2024"));
        QCOMPARE(Contenu(refuse), QByteArray("(absent)"));
        QVERIFY(!cadre_->env.Textes().filter(QStringLiteral("postérieure")).isEmpty());
    }

    // Refusals at OK: an empty column separator; a file that cannot be written leaves the old one.
    void refus() {
        TfExportCpteCSV csv;
        Prepare(csv, QDir(rep_.path()).filePath(QStringLiteral("x.txt")), 1);
        // Emptied after Prepare, just before OK, so nothing can fill it in again.
        csv.cbSeparChp->setEditText(QString());
        csv.bOKClick();
        QCOMPARE(csv.result(), int(QDialog::Rejected));
        QVERIFY(!cadre_->env.Textes().filter(QStringLiteral("séparateur de colonnes")).isEmpty());

        TfExportCpteQif qif;
        // The folder "absent" is never created, so the file cannot be opened for writing.
        Prepare(qif, QDir(rep_.path()).filePath(QStringLiteral("absent/x.qif")), 1);
        qif.bOKClick();
        QCOMPARE(qif.result(), int(QDialog::Rejected));
        QVERIFY(!cadre_->env.Textes().filter(QStringLiteral("Impossible d'écrire le fichier")).isEmpty());
    }

    // An exported QIF file imported again gives the same operations (comments cut to their first line).
    void allerRetourQIF() {
        const QString chemin = Exporte(QStringLiteral("retour.qif"), 1, {}, {});
        // The date format and decimal separator must be those that Prepare gave the export, or the
        // file would be misread.
        QCOMPARE(w_ChargeImpoperQIF(chemin, kTypimportDirect, 2, QStringLiteral("EUR"),
                                    QStringLiteral("DD/MM/YYYY"), QStringLiteral(","), QStringLiteral(" "),
                                    true),
                 2);
        QCOMPARE(w_ValideImportDirect(2), 2);
        QCOMPARE(Operations(2), (QStringList{QStringLiteral("2024-05-02 D 12.5 Boulangerie | Pain"),
                                             QStringLiteral("2024-05-03 C 1200 <Martin & fils> | Salaire")}));
    }

private:
    // FormShow is called by hand, as the dialog is never shown. It needs the account first, and
    // the fields are set after it so that they replace whatever it put there.
    void Prepare(TfAncExportCpte& dialogue, const QString& chemin, int cpte) {
        dialogue.CodeCpte = cpte;
        dialogue.FormShow();
        dialogue.sdeDateDeb->clear();
        dialogue.sdeDateFin->clear();
        dialogue.eNomfic->setText(chemin);
        dialogue.cbSeparDec->setCurrentText(QStringLiteral(","));
        dialogue.cbFormatDate->setCurrentText(QStringLiteral("DD/MM/YYYY"));
    }

    // Exports the account with the dialog of the file's extension; the file's path.
    QString Exporte(const QString& nom, int cpte, const QString& debut, const QString& fin) {
        std::unique_ptr<TfAncExportCpte> dialogue;
        if (nom.endsWith(QStringLiteral(".qif")))
            dialogue = std::make_unique<TfExportCpteQif>();
        else if (nom.endsWith(QStringLiteral(".txt"))) {
            auto csv = std::make_unique<TfExportCpteCSV>();
            csv->cbSeparChp->setEditText(QStringLiteral("!!"));
            dialogue = std::move(csv);
        } else
            dialogue = std::make_unique<TfExportCpteHtml>();
        const QString chemin = QDir(rep_.path()).filePath(nom);
        Prepare(*dialogue, chemin, cpte);
        dialogue->sdeDateDeb->setText(debut);
        dialogue->sdeDateFin->setText(fin);
        dialogue->bOKClick();
        return chemin;
    }

    std::unique_ptr<CadreMdi> cadre_;
    QTemporaryDir rep_;
};

QTEST_MAIN(TestExportCpte)
#include "TestExportCpte.moc"
