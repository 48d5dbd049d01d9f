/*
 * Runs the dialogs that export one account's operations as QIF, delimited text or HTML. The base
 * class owns the shared fields, the checks at OK, the query and the output file, while the
 * subclasses only turn an Operation into lines. At OK the fields are checked, then copied into
 * CodeCpte, DateDeb and DateFin, which ExporteOperations turns into a query. It calls EcritEntete
 * once, EcritOperation for each row and EcritFin once. These writers go through EcritLigne, Date
 * and Nombre, which depend on fichier_, formatDate_ and separDec_ being set beforehand.
 */
#include "ExportCpte.h"

#include "Boutons.h"
#include "ChampsReleve.h"
#include "ComboCodiv.h"
#include "GardeAttente.h"
#include "data/DataModule.h"
#include "db/Query.h"
#include "klevctrl/KlevDateEdit.h"
#include "libs/LibCpte.h"
#include "services/Dates.h"
#include "services/MsgDlg.h"
#include "services/Outils.h"
#include "services/WaitDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QThread>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Row of cbPeriode that stands for dates typed by hand; cbPeriodeChange leaves the date fields
// alone for it.
constexpr int kPeriodePersonnelle = 12;
const QString kDevise = QStringLiteral("Les opérations bancaires sont exportées dans la devise \ndu compte.");

// The Qt pattern of an export date format: DD, MM, YY and YYYY, every other character as written.
QString MotifDate(const QString& Format) {
    // Characters outside the four codes are quoted so that Qt copies them instead of reading them
    // as format letters: DD/MM/YYYY becomes dd'/'MM'/'yyyy.
    QString motif;
    for (qsizetype i = 0; i < Format.size();) {
        const QStringView reste = QStringView(Format).mid(i);
        if (reste.startsWith(u"YYYY")) {
            motif += QStringLiteral("yyyy");
            i += 4;
        } else if (reste.startsWith(u"YY")) {
            motif += QStringLiteral("yy");
            i += 2;
        } else if (reste.startsWith(u"DD")) {
            motif += QStringLiteral("dd");
            i += 2;
        } else if (reste.startsWith(u"MM")) {
            motif += QStringLiteral("MM");
            i += 2;
        } else {
            motif += QLatin1Char('\'') + Format.at(i) + QLatin1Char('\'');
            ++i;
        }
    }
    return motif;
}

// Keeps a null column apart from a real date, so that the writers print an empty text for it.
std::optional<QDate> DateOptionnelle(const db::Field& Champ) {
    return Champ.IsNull() ? std::nullopt : std::optional(Champ.AsDate());
}

// Blank text becomes a non-breaking space entity, so the table cell is never empty. The result is
// ready-made HTML and must not be escaped a second time.
QString Echappe(const QString& Texte) {
    const QString t = Texte.trimmed();
    return t.isEmpty() ? QStringLiteral("&nbsp;") : t.toHtmlEscaped();
}

} // namespace

// Builds the common part of the dialog. It takes rows 0 to 2 of GrilleFichier, so a subclass
// constructor, which runs afterwards, adds its own fields from row 3. The lists of accounts and
// periods stay empty until FormShow.
TfAncExportCpte::TfAncExportCpte(QWidget* parent, const QString& Titre, const QString& TitreFichier,
                                 const QString& Filtre, const QString& Extension, const QString& PageAide)
    : TfAncModale(parent), titreFichier_(TitreFichier), filtre_(Filtre), extension_(Extension) {
    setWindowTitle(Titre);
    auto* principal = new QVBoxLayout(this);
    cbCpte = ComboSaisie(this, "cbCpte", 80);
    AjouteChamp(GrilleChamps(this, principal), 0, QStringLiteral("&Compte:"), cbCpte);

    auto* periode = new QGroupBox(QStringLiteral("Période"), this);
    auto* gp = new QGridLayout(periode);
    cbPeriode = ComboListe(periode, "cbPeriode", {}, false);
    AjouteChamp(gp, 0, QStringLiteral("&Période:"), cbPeriode);
    const auto dateEdit = [periode](const char* nom) {
        auto* d = new TKlevDateEdit(periode);
        d->setObjectName(QLatin1String(nom));
        d->SetDateKind(sdkDDMMYYYY);
        d->SetCheckDate(true);
        d->SetNullAllowed(true);
        return d;
    };
    sdeDateDeb = dateEdit("sdeDateDeb");
    sdeDateFin = dateEdit("sdeDateFin");
    AjouteChamp(gp, 1, QStringLiteral("Date de &début:"), sdeDateDeb);
    AjouteChamp(gp, 2, QStringLiteral("Date de &fin:"), sdeDateFin);
    principal->addWidget(periode);

    auto* fichier = new QGroupBox(QStringLiteral("Fichier export"), this);
    GrilleFichier = new QGridLayout(fichier);
    eNomfic = ChampFichier(GrilleFichier, 0, QStringLiteral("&Nom du fichier d'export:"), bParcourir);
    cbSeparDec = ComboListe(fichier, "cbSeparDec", {QStringLiteral("."), QStringLiteral(",")}, false);
    AjouteChamp(GrilleFichier, 1, QStringLiteral("&Séparateur décimal:"), cbSeparDec);
    cbFormatDate = ComboListe(fichier, "cbFormatDate", FormatsDateImport(), false);
    AjouteChamp(GrilleFichier, 2, QStringLiteral("&Format des dates:"), cbFormatDate);
    principal->addWidget(fichier);
    principal->addWidget(new QLabel(kDevise, this));
    BoutonsDialogue(this, bOK, bAnnuler, bAide);
    principal->addLayout(LigneBoutons({bOK, bAnnuler, bAide}));
    connect(bOK, &QPushButton::clicked, this, [this] { bOKClick(); });
    connect(bAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // The chosen path only replaces the text of eNomfic; nothing is opened before OK. The default
    // suffix completes a name typed without an extension.
    connect(bParcourir, &QPushButton::clicked, this, [this] {
        QFileDialog dialogue(this, titreFichier_, eNomfic->text().trimmed(), filtre_);
        dialogue.setAcceptMode(QFileDialog::AcceptSave);
        dialogue.setDefaultSuffix(extension_);
        if (dialogue.exec() == QDialog::Accepted && !dialogue.selectedFiles().isEmpty())
            eNomfic->setText(dialogue.selectedFiles().constFirst());
    });
    connect(cbPeriode, &QComboBox::currentIndexChanged, this, [this] { cbPeriodeChange(); });
    // Typing a date switches the period to the personal row. textEdited is emitted for user input
    // only, so the setText calls in cbPeriodeChange do not trigger this. The count test is needed
    // because row 12 exists only in a list of at least 13 entries.
    for (TKlevDateEdit* d : {sdeDateDeb, sdeDateFin})
        connect(d, &QLineEdit::textEdited, this, [this] {
            if (cbPeriode->count() > kPeriodePersonnelle)
                cbPeriode->setCurrentIndex(kPeriodePersonnelle);
        });
    setHelpPage(bAide, PageAide);
    addExitCheck(cbCpte, [this] { cbCpteExit(); });
}

// Initialises the fields at the first show only, so hiding and showing the dialog again keeps what
// the user entered.
void TfAncExportCpte::showEvent(QShowEvent* evenement) {
    if (!montre_) {
        montre_ = true;
        FormShow();
    }
    TfAncModale::showEvent(evenement);
}

void TfAncExportCpte::FormShow() {
    RemplitComboComptes(cbCpte, false);
    // A caller may set CodeCpte before showing the dialog; 0 means no account was given and
    // selects the default one.
    if (CodeCpte == 0)
        CodeCpte = w_CpteDefaut();
    cbCpte->setEditText(LibCompte(CodeCpte));
    {
        // Filling the list and selecting a row would both emit currentIndexChanged. The signals
        // are blocked and cbPeriodeChange is called once afterwards, when the list is complete.
        const QSignalBlocker bloque(cbPeriode);
        w_RemplitComboCodiv(cbPeriode, QStringLiteral("PLA"));
        cbPeriode->setCurrentIndex(cbPeriode->count() > 0 ? 0 : -1);
    }
    cbPeriodeChange();
    eNomfic->clear();
    cbSeparDec->setCurrentText(QString(QLocale::system().decimalPoint()));
    // Qt writes the system pattern as dd/MM/yyyy, and upper case turns it into the DD/MM/YYYY
    // style of the list. A system pattern that the list lacks, such as one giving M/D/YY, falls
    // back to DD/MM/YYYY.
    const int format = cbFormatDate->findText(QLocale::system().dateFormat(QLocale::ShortFormat).toUpper());
    cbFormatDate->setCurrentIndex(format < 0 ? cbFormatDate->findText(QStringLiteral("DD/MM/YYYY")) : format);
}

// Turns the combo's text into an account code. It runs when the field is left and again at OK,
// where a result of 0 refuses the export.
void TfAncExportCpte::cbCpteExit() {
    CodeCpte = ResoutComboCompte(cbCpte, 1);
}

// Fills both date fields from the selected period. With no selection, or on the personal row, the
// dates already shown are kept. A bound that BornesPeriode leaves unset empties its field, which
// means no limit on that side.
void TfAncExportCpte::cbPeriodeChange() {
    const int i = cbPeriode->currentIndex();
    if (i < 0 || i == kPeriodePersonnelle)
        return;
    std::optional<QDate> debut;
    std::optional<QDate> fin;
    // The row index itself serves as the period code, so the order of the list has to agree with
    // the codes BornesPeriode expects.
    BornesPeriode(QString::number(i), debut, fin);
    const auto montre = [](TKlevDateEdit* d, const std::optional<QDate>& dt) {
        d->setText(dt ? dt->toString(QStringLiteral("dd/MM/yyyy")) : QString());
    };
    montre(sdeDateDeb, debut);
    montre(sdeDateFin, fin);
}

// Checks the fields one after the other and stops at the first refusal with the dialog still open.
// The dialog is accepted only after the file has been written.
void TfAncExportCpte::bOKClick() {
    // A field still being edited loses the focus here, before its value is read below.
    bOK->setFocus();
    if (!validateFocusedField())
        return;
    // Resolves the account again from the text now in the combo, so an older code cannot be
    // exported by mistake.
    cbCpteExit();
    if (CodeCpte == 0)
        return RefuseChamp(this, cbCpte,
                           QStringLiteral("Sélectionner le compte dont il faut exporter les opérations "
                                          "bancaires"));
    if (eNomfic->text().trimmed().isEmpty())
        return RefuseChamp(
            this, eNomfic,
            QStringLiteral("Le nom du fichier d'exportation n'est pas indiqué ou est incorrect"));
    // An empty field gives an invalid QDate, which skips the order check and later becomes an open
    // bound. Equal dates pass and export a single day.
    const QDate deb = sdeDateDeb->text().trimmed().isEmpty() ? QDate() : sdeDateDeb->GetDateTime();
    const QDate fin = sdeDateFin->text().trimmed().isEmpty() ? QDate() : sdeDateFin->GetDateTime();
    if (deb.isValid() && fin.isValid() && fin < deb)
        return RefuseChamp(this, sdeDateDeb,
                           QStringLiteral("La date de fin de période doit être postérieure à la date de "
                                          "début de période"));
    if (cbSeparDec->currentText().isEmpty())
        return RefuseChamp(this, cbSeparDec, QStringLiteral("Le séparateur décimal n'est pas indiqué"));
    // VerifieOptions shows its own error box, so nothing more is reported here.
    if (!VerifieOptions())
        return;
    // These members change only once all the checks have passed; ExporteOperations reads them
    // rather than the fields.
    DateDeb = deb.isValid() ? std::optional(deb) : std::nullopt;
    DateFin = fin.isValid() ? std::optional(fin) : std::nullopt;
    // Lets pending events such as repaints run first, since the export then occupies this thread.
    QApplication::processEvents();
    if (!ExporteOperations())
        return;
    MsgInformation(this,
                   QStringLiteral("Exportation des opérations bancaires sélectionnées terminée avec succès"));
    accept();
}

// Streams the selected rows through the subclass's writers into a QSaveFile. A file that cannot be
// opened or committed is reported here and gives false, while an exception is passed on to the
// caller.
bool TfAncExportCpte::ExporteOperations() {
    const QString nom = eNomfic->text().trimmed();
    QSaveFile fichier(nom);
    if (!fichier.open(QIODevice::WriteOnly)) {
        MsgErreurFmt(this, QStringLiteral("Impossible d'écrire le fichier '%s'"), {nom});
        return false;
    }
    SablierActif sablier;
    QString devise;
    // The currency belongs to the account, so it is fetched once and copied into each operation.
    w_DevisePivotCpte(CodeCpte, devise);
    db::Query q;
    q.SetDatabaseName(dbnLedgora);
    // Each date condition is added only if its bound is set, and the parameters further down are
    // bound under the same tests. The two sets of tests must stay in step, or a parameter would
    // lack its placeholder or its value. Both bounds are inclusive.
    QStringList sql{QStringLiteral("select * from Ecri where Genre = 'O' and Cpte = :cpte")};
    if (DateDeb)
        sql << QStringLiteral("and (Dt >= :dtdeb)");
    if (DateFin)
        sql << QStringLiteral("and (Dt <= :dtfin)");
    sql << QStringLiteral("order by Cpte, Nr");
    q.SetSQL(sql);
    q.ParamByName(QStringLiteral("cpte")).SetAsInteger(CodeCpte);
    if (DateDeb)
        q.ParamByName(QStringLiteral("dtdeb")).SetAsDate(*DateDeb);
    if (DateFin)
        q.ParamByName(QStringLiteral("dtfin")).SetAsDate(*DateFin);
    q.Open();
    FenetreAttente attente(QStringLiteral("Exportation en cours..."), q.RecordCount());
    // Only the first character is used, so the text must not be empty; bOKClick checks this before
    // calling.
    separDec_ = cbSeparDec->currentText().at(0);
    formatDate_ = MotifDate(cbFormatDate->currentText());
    // EcritLigne writes through this pointer to a local object. It must be set before EcritEntete
    // and cleared on both ways out, because the file is destroyed when this function returns.
    fichier_ = &fichier;
    try {
        EcritEntete();
        int n = 0;
        for (q.First(); !q.Eof(); q.Next()) {
            Operation o;
            o.Code = q.FieldByName(QStringLiteral("Code")).AsInteger();
            o.Cpte = q.FieldByName(QStringLiteral("Cpte")).AsInteger();
            o.Nr = q.FieldByName(QStringLiteral("Nr")).AsInteger();
            o.Dt = q.FieldByName(QStringLiteral("Dt")).AsDate();
            o.Type = q.FieldByName(QStringLiteral("Type")).AsString();
            o.Etat = q.FieldByName(QStringLiteral("Etat")).AsString();
            o.Devise = devise;
            o.Sens = q.FieldByName(QStringLiteral("Sens")).AsString();
            // The sign is dropped here and the direction is left to Sens. A writer that needs
            // signed amounts has to derive the sign from it, as the QIF one does.
            o.Mt = std::abs(q.FieldByName(QStringLiteral("Mt")).AsFloat());
            o.Paimnt = q.FieldByName(QStringLiteral("Paimnt")).AsString();
            o.Tiers = q.FieldByName(QStringLiteral("Tiers")).AsString();
            o.Nature = q.FieldByName(QStringLiteral("Nature")).AsString();
            o.DtPoint = DateOptionnelle(q.FieldByName(QStringLiteral("Dtpoint")));
            o.DtDeb = DateOptionnelle(q.FieldByName(QStringLiteral("Dtdeb")));
            EcritOperation(o);
            PositionWaitDlg(++n);
        }
        EcritFin();
    } catch (...) {
        fichier_ = nullptr;
        fichier.cancelWriting();
        throw;
    }
    fichier_ = nullptr;
    QThread::msleep(300);
    // QSaveFile remembers an earlier write error and makes commit fail, which is why EcritLigne
    // need not check each write.
    if (!fichier.commit()) {
        MsgErreurFmt(this, QStringLiteral("Impossible d'écrire le fichier '%s'"), {nom});
        return false;
    }
    return true;
}

// Usable only while ExporteOperations has fichier_ set. The file is opened without text mode, so
// the CR LF reaches the disk exactly as written on every platform.
void TfAncExportCpte::EcritLigne(const QString& Ligne) {
    fichier_->write((Ligne + QStringLiteral("\r\n")).toUtf8());
}

// An invalid date gives an empty string.
QString TfAncExportCpte::Date(const QDate& Dt) const {
    return Dt.toString(formatDate_);
}

QString TfAncExportCpte::Date(const std::optional<QDate>& Dt) const {
    return Dt ? Date(*Dt) : QString();
}

// Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 gives 0.3. There are no
// thousands separators or padding zeros: 1234.50 with a comma chosen gives 1234,5.
QString TfAncExportCpte::Nombre(double Valeur) const {
    return QString::number(Valeur, 'g', 15).replace(QLatin1Char('.'), separDec_);
}

// Cuts at the first CR or LF, so a comment of several lines cannot break a record that must stay
// on one line. Text without a line end is returned whole.
QString TfAncExportCpte::PremiereLigne(const QString& Texte) {
    const qsizetype fin = Texte.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return fin < 0 ? Texte : Texte.left(fin);
}

TfExportCpteQif::TfExportCpteQif(QWidget* parent)
    : TfAncExportCpte(parent, QStringLiteral("Exporter au format QIF"),
                      QStringLiteral("Exporter dans un fichier QIF"), QStringLiteral("Fichier QIF (*.qif)"),
                      QStringLiteral("qif"), QStringLiteral("Doss_exportqif")) {
    setObjectName(QStringLiteral("fExportCpteQif"));
}

void TfExportCpteQif::EcritEntete() {
    EcritLigne(QStringLiteral("!Type:Bank"));
}

// Writes one QIF record: each line starts with the letter of its field, and blank optional fields
// are left out altogether.
void TfExportCpteQif::EcritOperation(const Operation& Oper) {
    EcritLigne(QLatin1Char('D') + Date(Oper.Dt));
    // Restores the sign removed by ExporteOperations: a debit of 45.5 is written as T-45.5, and
    // any other direction stays positive.
    EcritLigne(QLatin1Char('T') + Nombre(Oper.Sens == QStringLiteral("D") ? -Oper.Mt : Oper.Mt));
    if (!Oper.Paimnt.trimmed().isEmpty())
        EcritLigne(QLatin1Char('N') + Oper.Paimnt.trimmed());
    if (!Oper.Tiers.trimmed().isEmpty())
        EcritLigne(QLatin1Char('P') + Oper.Tiers);
    // A second line of the comment would be read as a field of its own, so only the first one is
    // kept.
    if (!Oper.Nature.trimmed().isEmpty())
        EcritLigne(QLatin1Char('M') + PremiereLigne(Oper.Nature));
    // The caret ends the record and is needed even when the optional fields are absent.
    EcritLigne(QStringLiteral("^"));
}

TfExportCpteCSV::TfExportCpteCSV(QWidget* parent)
    : TfAncExportCpte(parent, QStringLiteral("Exporter dans un fichier texte"),
                      QStringLiteral("Exporter dans un fichier texte"),
                      QStringLiteral("Fichier texte (*.txt)"), QStringLiteral("txt"),
                      QStringLiteral("Doss_exporttxt")) {
    setObjectName(QStringLiteral("fExportCpteCSV"));
    cbSeparChp =
        ComboListe(this, "cbSeparChp",
                   {QStringLiteral("|"), QStringLiteral(";"), QStringLiteral("!"), QStringLiteral("#"),
                    QStringLiteral("*"), QStringLiteral("%"), QStringLiteral(","), QStringLiteral(":"),
                    QStringLiteral("!!"), QStringLiteral("?"), QStringLiteral("~")},
                   true);
    // Row 3 follows the three rows placed by the base constructor.
    AjouteChamp(GrilleFichier, 3, QStringLiteral("Séparateur &colonne:"), cbSeparChp);
    cbSeparChp->setCurrentIndex(0);
}

// An empty separator would run all the columns together, so the export is refused before the file
// is opened.
bool TfExportCpteCSV::VerifieOptions() {
    if (!cbSeparChp->currentText().isEmpty())
        return true;
    MsgErreur(this, QStringLiteral("Le séparateur de colonnes n'est pas indiqué"));
    cbSeparChp->setFocus();
    return false;
}

// Writes the 14 columns in the same order as the HTML titles, without a header line. A missing
// date leaves an empty column, so later columns keep their position. The amount has no sign; the
// Sens column gives the direction. The whole separator text is used, so "!!" works as a
// two-character one.
void TfExportCpteCSV::EcritOperation(const Operation& Oper) {
    EcritLigne(QStringList{QString::number(Oper.Code), QString::number(Oper.Cpte), QString::number(Oper.Nr),
                           Date(Oper.Dt), Oper.Type, Oper.Etat, Oper.Devise, Oper.Sens, Nombre(Oper.Mt),
                           Oper.Paimnt, Oper.Tiers, PremiereLigne(Oper.Nature), Date(Oper.DtPoint),
                           Date(Oper.DtDeb)}
                   .join(cbSeparChp->currentText()));
}

TfExportCpteHtml::TfExportCpteHtml(QWidget* parent)
    : TfAncExportCpte(parent, QStringLiteral("Exporter au format HTML"),
                      QStringLiteral("Exporter dans un fichier HTML"), QStringLiteral("Fichier HTML (*.htm)"),
                      QStringLiteral("htm"), QStringLiteral("Doss_exporthtm")) {
    setObjectName(QStringLiteral("fExportCpteHtml"));
}

// Opens the page and its table and writes the title row. The table stays open for the rows until
// EcritFin closes it. The declared charset must match the UTF-8 written by EcritLigne.
void TfExportCpteHtml::EcritEntete() {
    for (const char* ligne : {"<html>", "<head>", "<meta charset=\"utf-8\">", "</head>", "", "<body>", "",
                              "<table border=1>", "    <tr>"})
        EcritLigne(QString::fromUtf8(ligne));
    for (const char* titre : {"Code", "Compte", "N°", "Date", "Type", "Etat", "Devise", "D/C", "Montant",
                              "Paiement", "Tiers", "Nature", "Date pointage", "Date différé"})
        EcritLigne(QStringLiteral("       <td>%1</td>").arg(QString::fromUtf8(titre)));
    EcritLigne(QStringLiteral("    </tr>"));
}

void TfExportCpteHtml::EcritOperation(const Operation& Oper) {
    EcritLigne(QStringLiteral("    <tr>"));
    // The order must follow the titles in EcritEntete. Unlike the other two formats, this one
    // keeps the whole Nature text, as line breaks inside a cell do not split the row.
    const QString cellules[] = {QString::number(Oper.Code),
                                QString::number(Oper.Cpte),
                                QString::number(Oper.Nr),
                                Date(Oper.Dt),
                                Echappe(Oper.Type),
                                Echappe(Oper.Etat),
                                Echappe(Oper.Devise),
                                Echappe(Oper.Sens),
                                Nombre(Oper.Mt),
                                Echappe(Oper.Paimnt),
                                Echappe(Oper.Tiers),
                                Echappe(Oper.Nature),
                                Echappe(Date(Oper.DtPoint)),
                                Echappe(Date(Oper.DtDeb))};
    for (const QString& cellule : cellules)
        EcritLigne(QStringLiteral("       <td>%1</td>").arg(cellule));
    EcritLigne(QStringLiteral("    </tr>"));
}

// Closes the elements left open by EcritEntete, innermost first.
void TfExportCpteHtml::EcritFin() {
    for (const char* ligne : {"</table>", "", "</body>", "", "</html>"})
        EcritLigne(QString::fromUtf8(ligne));
}
