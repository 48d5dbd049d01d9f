/*
 * Runs the bank statement import dialogs and the online banking window against a test dossier, and
 * checks the outcome by querying the tables themselves. Statement text held in constants is
 * written to a temporary file, fed to a dialog or loader, and then looked for in Ecri (register
 * operations) and Impoper (staged lines). Message boxes are answered from a queue of replies
 * filled beforehand, and real modal dialogs by a timer armed just before the call that opens them.
 * Each test gets a new frame, dossier and pair of accounts, so none depends on what another left
 * behind.
 */
#include "CadreMdi.h"
#include "Lignes.h"
#include "OperationEssai.h"

#include "ImportCpte.h"
#include "LibImpor.h"
#include "Refresh.h"
#include "Telematique.h"
#include "data/DataModule.h"
#include "data/DmImport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "dossier/DmDossier.h"
#include "dossier/PrefDossier.h"
#include "ecri/EcriOper.h"
#include "services/Dates.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

// The fixed day given to the application clock, later than all the dates in the statements below,
// so results do not depend on the day the tests run.
const QDate kAujourdhui{2024, 5, 15};

// Comma is the decimal separator and point the thousands one. The second amount, T1.200,00, is the
// seventh line of the text, which the refusal test relies on when it expects "ligne 7"; adding a
// line above it would break that test.
const QByteArray kQif = "!Type:Bank\r\nD02/05/2024\r\nT-12,50\r\nPBoulangerie\r\n^\r\n"
                        "D03/05/2024\r\nT1.200,00\r\nPSalaire\r\nMMai\r\n^\r\n";

// Two accounts; the first has the bank coordinates of account 1 of the tests.
const QByteArray kOfx =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
    "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>"
    "0"
    "<SEVERITY>INFO</STATUS><DTSERVER>20240510<LANGUAGE>FRA</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1>"
    "<STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS><CURDEF>EUR<BANKACCTFROM><BANKID>30004"
    "<BRANCHID>00123<ACCTID>0001234567<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20240501"
    "<DTEND>20240510<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240502<TRNAMT>-12.50<FITID>1<NAME>Boulangerie"
    "</STMTTRN><STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240504<TRNAMT>40.00<FITID>2<NAME>Remboursement</STMTTRN>"
    "</BANKTRANLIST><LEDGERBAL><BALAMT>27.50<DTASOF>20240510</LEDGERBAL></STMTRS></"
    "STMTTRNRS><STMTTRNRS><TRNUID>2<STATUS><CODE>0<SEVERITY>INFO</STATUS><STMTRS>"
    "<CURDEF>EUR<BANKACCTFROM><BANKID>30004<BRANCHID>00999<ACCTID>0009999999<ACCTTYPE>SAVINGS</BANKACCTFROM>"
    "<BANKTRANLIST><DTSTART>20240501<DTEND>20240510<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20240505<TRNAMT>5.00"
    "<FITID>3<NAME>Intérêts</STMTTRN></BANKTRANLIST><LEDGERBAL><BALAMT>5.00<DTASOF>20240510</LEDGERBAL></"
    "STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

// The register operations of the account as "date sens amount payee".
QStringList Operations(int cpte) {
    // The amount is shown without its sign because Sens carries the direction: the QIF amount
    // -12,50 is expected as "D 12.5" and 1.200,00 as "C 1200". Sorting on Code after Dt keeps the
    // order stable for operations of the same day.
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    q.SetSQL(
        {QStringLiteral("select Dt, Sens, Mt, Tiers from Ecri where Genre = 'O' and Cpte = %1 order by Dt, "
                        "Code")
             .arg(cpte)});
    q.Open();
    QStringList lignes;
    for (q.First(); !q.Eof(); q.Next())
        lignes << QStringLiteral("%1 %2 %3 %4")
                      .arg(q.Fields(0).AsDate().toString(Qt::ISODate), q.Fields(1).AsString(),
                           QString::number(std::abs(q.Fields(2).AsFloat())), q.Fields(3).AsString());
    return lignes;
}

// Number of lines still staged, for all accounts together. Zero after an import means nothing was
// left waiting.
int Lignes() {
    return Colonne(QStringLiteral("select count(*) from Impoper")).value(0).toInt();
}

// Answers the next modal dialog with Accepted once it shows.
void AccepteDialogue() {
    // The timer must be armed before the call that opens the dialog, since that call blocks; it
    // then fires inside the dialog's own event loop. If the active modal widget is not a QDialog,
    // nothing is accepted.
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->accept();
    });
}

} // namespace

class TestFenetresReleve : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PrepareApplication(); }

    void init() {
        // The clock is set before the frame and dossier are created, so anything they date already
        // uses the fixed day.
        DefinitHorloge([] { return kAujourdhui; });
        cadre_ = std::make_unique<CadreMdi>();
        // The window's menu actions are looked up by object name under the main window, so they
        // are created here as its children and destroyed with it. An action that a test reads
        // through Action() has to be in this list.
        for (const char* nom :
             {"aTelematiqueImporter", "aTelematiqueSuppr", "aTelematiqueSupprTout", "aTelematiqueEnAttente",
              "aTelematiqueASaisir", "aTelematiqueRechCorresp", "aTelematiqueVoirCorresp",
              "aTelematiqueValiderRappr", "aAffichageTelematique"}) {
            auto* a = new QAction(cadre_->principale.get());
            a->setObjectName(QLatin1String(nom));
        }
        QVERIFY(cadre_->OuvreDossierEssai());
        CompteEssai(1, QStringLiteral("Courant"));
        // Account 2 is the locked one, used by the refusal tests.
        CompteEssai(2, QStringLiteral("Bloqué"), 1);
        // These are the coordinates of the first account in kOfx, which lets the OFX dialog
        // propose account 1 for it. Account 2 is left without them.
        dmDossier->dbLedgora().ExecSQL(
            QStringLiteral("update Compte set Codebqe = '30004', Guichetbqe = '00123', "
                           "Num = '0001234567' where Code = 1"));
        // Allows five days between a bank line and an operation. The online banking test needs it:
        // its line is dated 2 May and its operation 6 May, four days apart.
        dmDossier->Prefs->Telematique.EcartDt = 5;
        QVERIFY(rep_.isValid());
    }

    // The frame goes first, while the fixed clock is still in place; the empty function then
    // removes that clock.
    void cleanup() {
        cadre_.reset();
        DefinitHorloge({});
    }

    // A QIF file becomes operations of the account; the same file again is spotted, and its lines
    // come in twice only when the user asks.
    void importQIFEtDoublons() {
        const QStringList attendues = {QStringLiteral("2024-05-02 D 12.5 Boulangerie"),
                                       QStringLiteral("2024-05-03 C 1200 Salaire")};
        QVERIFY(ImporteQIF(1, kQif));
        QCOMPARE(Operations(1), attendues);
        QCOMPARE(Lignes(), 0);

        // Setting the replies here keeps ImporteQIF from putting in its single yes, which it does
        // only when the queue is empty. The order must follow that of the questions.
        cadre_->env.reponses = {IDYES, IDOK, IDNO}; // confirm, loaded, do not import the duplicates
        QVERIFY(ImporteQIF(1, kQif));
        QVERIFY(cadre_->env.Textes().filter(QStringLiteral("semblent déjà enregistrées")).size() == 1);
        QCOMPARE(Operations(1), attendues);

        cadre_->env.reponses = {IDYES, IDOK, IDYES};
        QVERIFY(ImporteQIF(1, kQif));
        // Two operations from the first import plus the same two again; the refused second import
        // added none.
        QCOMPARE(Operations(1).size(), 4);
        QCOMPARE(Lignes(), 0);
    }

    // Refusals leave the dialog open and the dossier unchanged: a locked account, an amount error.
    void importRefuse_data() {
        QTest::addColumn<int>("cpte");
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("message");
        QTest::newRow("compte verrouillé") << 2 << kQif << QStringLiteral("a été verrouillé");
        // The replacement is made on a copy, so kQif stays intact. With a comma as decimal
        // separator, 1,200.00 is not a valid amount.
        QTest::newRow("montant incorrect")
            << 1 << QByteArray(kQif).replace("T1.200,00", "T1,200.00") << QStringLiteral("ligne 7");
    }
    void importRefuse() {
        QFETCH(int, cpte);
        QFETCH(QByteArray, contenu);
        QFETCH(QString, message);
        QVERIFY(!ImporteQIF(cpte, contenu));
        QVERIFY2(!cadre_->env.Textes().filter(message).isEmpty(), qPrintable(cadre_->env.Textes().join('|')));
        QCOMPARE(Operations(cpte), QStringList());
        QCOMPARE(Lignes(), 0);
    }

    // The OFX dialog lists the file's accounts and proposes the dossier's account of the same bank
    // coordinates; the second account matches none.
    void importOFX() {
        TfImportCpteOFX dialogue;
        dialogue.FormShow();
        // Setting the file name is enough to have the file read: both lists are checked straight
        // after, with no other call.
        dialogue.eNomfic->setText(Fichier(kOfx, QStringLiteral("releve.ofx")));
        QCOMPARE(dialogue.cbCpteSrce->count(), 2);
        QCOMPARE(dialogue.cbCpteSrce->itemText(0),
                 QStringLiteral("30004 - 00123 - 0001234567 (2 opérations)"));
        QCOMPARE(dialogue.cbCpteDest->currentText(), QStringLiteral("Courant"));
        // Moving to the unmatched account must clear the proposal, and coming back must restore
        // it, so a stale destination cannot remain selected.
        dialogue.cbCpteSrce->setCurrentIndex(1);
        QCOMPARE(dialogue.cbCpteDest->currentText(), QString());
        dialogue.cbCpteSrce->setCurrentIndex(0);
        cadre_->env.reponses = {IDYES};
        dialogue.bOKClick();
        QCOMPARE(dialogue.result(), int(QDialog::Accepted));
        QCOMPARE(Operations(1), (QStringList{QStringLiteral("2024-05-02 D 12.5 Boulangerie"),
                                             QStringLiteral("2024-05-04 C 40 Remboursement")}));
    }

    // Online banking: a staged file is matched at the account's change, marked, and validated: the
    // matched operation reconciled, the other created; a locked account is refused at validation.
    void banqueEnLigne() {
        // Same direction and amount as the bank's 2 May line, but another date and payee: the
        // match must hold without "Pain" equalling "Boulangerie".
        OperationEssai(1, QDate(2024, 5, 6), QStringLiteral("D"), 12.5, QStringLiteral("Pain"));
        auto* fenetre = new TfTelematique(cadre_->zone);
        fenetre->ChangeCpte(1);
        // Nothing is staged yet, so there is nothing to validate, while importing is already
        // possible.
        QVERIFY(!Action("aTelematiqueValiderRappr")->isEnabled());
        QVERIFY(Action("aTelematiqueImporter")->isEnabled());

        TfTelematiqueImport import;
        import.CodeCpte = 1;
        import.FormShow();
        QCOMPARE(import.lCpte->text(), QStringLiteral("Courant (Euro)"));
        import.eNomfic->setText(Fichier(kOfx, QStringLiteral("releve.ofx.txt")));
        // The file is recognised as OFX although its name ends in .txt.
        QVERIFY(import.FichierOFX);
        QCOMPARE(import.cbCpteSrce->currentIndex(), 0);
        cadre_->env.reponses = {IDYES};
        import.bOKClick();
        QCOMPARE(import.result(), int(QDialog::Accepted));

        // Selecting the account again runs the matching on the lines just staged; the first
        // selection took place before there were any. By date, the 2 May line gets R, as it has
        // its operation, and the 4 May line gets S.
        fenetre->ChangeCpte(1);
        QCOMPARE(Colonne(QStringLiteral("select Flag from Impoper order by Dt")),
                 (QVariantList{QStringLiteral("R"), QStringLiteral("S")}));
        QVERIFY(Action("aTelematiqueValiderRappr")->isEnabled());
        QVERIFY(Action("aTelematiqueVoirCorresp")->isEnabled());

        AccepteDialogue();
        fenetre->MenuEditionValiderRappr();
        QCOMPARE(Lignes(), 0);
        // The matched operation keeps its own date and payee instead of taking the bank's; only
        // the refund is added.
        QCOMPARE(Operations(1), (QStringList{QStringLiteral("2024-05-04 C 40 Remboursement"),
                                             QStringLiteral("2024-05-06 D 12.5 Pain")}));
        // Both operations carry a reconciliation date, the one that existed and the one created
        // from the bank line.
        QCOMPARE(
            Colonne(QStringLiteral("select count(*) from Ecri where Genre = 'O' and Dtpoint is not null"))
                .value(0)
                .toInt(),
            2);
        QVERIFY(!Action("aTelematiqueSuppr")->isEnabled());
    }

    void validationCompteVerrouille() {
        // Stages the two QIF lines for the locked account directly, without going through a
        // dialog, so that the refusal comes from the validation.
        w_ChargeImpoperQIF(Fichier(kQif), kTypimportTelematique, 2, QStringLiteral("EUR"),
                           QStringLiteral("DD/MM/YYYY"), QStringLiteral(","), QStringLiteral("."), true);
        auto* fenetre = new TfTelematique(cadre_->zone);
        fenetre->ChangeCpte(2);
        // isVisibleTo tells whether the lock would show if the window were shown, so the check
        // does not depend on the window being on screen.
        QVERIFY(fenetre->iVerrouille->isVisibleTo(fenetre));
        AccepteDialogue();
        fenetre->MenuEditionValiderRappr();
        QVERIFY(!cadre_->env.Textes().filter(QStringLiteral("a été verrouillé")).isEmpty());
        // A refused validation loses nothing: both lines stay staged and no operation is written.
        QCOMPARE(Lignes(), 2);
        QCOMPARE(Operations(2), QStringList());
    }

    // The refresh the account manager posts: a renamed account comes back under its new label, a
    // deleted one closes the window.
    void rafraichiParLeGestionnaire() {
        auto* fenetre = new TfTelematique(cadre_->zone);
        fenetre->ChangeCpte(1);
        // The guarded pointer turns null when the subwindow is destroyed. After the account is
        // deleted only this pointer may be tested, as fenetre may be dangling.
        QPointer<QMdiSubWindow> sous = fenetre->SousFenetre();
        const auto execute = [](const QString& requete) {
            db::Query q;
            q.SetDatabaseName(dbnLedgora);
            q.SetSQL({requete});
            q.ExecSQL();
        };
        execute(QStringLiteral("update Compte set Lib = 'Compte renommé' where Code = 1"));
        w_RafraichitTelematique(nullptr);
        // The refresh is posted, not immediate, so the check is retried while events are
        // processed.
        QTRY_COMPARE(fenetre->cbCpte->currentText(), QStringLiteral("Compte renommé"));
        execute(QStringLiteral("delete from Compte where Code = 1"));
        w_RafraichitTelematique(nullptr);
        QTRY_VERIFY(sous.isNull());
    }

private:
    // Writes the content into the shared temporary directory and returns its path. The same name
    // replaces the earlier file, and the file is closed on return, so the content is complete
    // before a dialog reads it.
    QString Fichier(const QByteArray& contenu, const QString& nom = QStringLiteral("releve.qif")) {
        const QString chemin = QDir(rep_.path()).filePath(nom);
        QFile f(chemin);
        f.open(QIODevice::WriteOnly);
        f.write(contenu);
        return chemin;
    }

    // The QIF dialog on the account and file, its questions answered yes; true when it closed.
    bool ImporteQIF(int cpte, const QByteArray& contenu) {
        TfImportCpteQIF dialogue;
        dialogue.CodeCpte = cpte;
        dialogue.FormShow();
        dialogue.eNomfic->setText(Fichier(contenu));
        // Separators and date format are set explicitly to those of kQif, whatever the dialog
        // proposes.
        dialogue.cbSeparDec->setEditText(QStringLiteral(","));
        dialogue.cbSeparMilliers->setEditText(QStringLiteral("."));
        dialogue.cbFormatDate->setEditText(QStringLiteral("DD/MM/YYYY"));
        if (cadre_->env.reponses.isEmpty())
            cadre_->env.reponses = {IDYES};
        dialogue.bOKClick();
        // The dialog is never executed, only its OK handler is called. Its result stays at
        // Rejected unless that handler accepts, which is how a refusal is told from a success.
        return dialogue.result() == QDialog::Accepted;
    }

    // Gives null for a name missing from the list in init(), and callers use the result without
    // checking it.
    QAction* Action(const char* nom) const {
        return cadre_->principale->findChild<QAction*>(QLatin1String(nom));
    }

    std::unique_ptr<CadreMdi> cadre_;
    // One directory for the whole run, unlike the frame, which is rebuilt for each test; it is
    // removed with the test object.
    QTemporaryDir rep_;
};

QTEST_MAIN(TestFenetresReleve)
#include "TestFenetresReleve.moc"
