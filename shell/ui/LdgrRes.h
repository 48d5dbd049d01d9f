#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

// The shared pictures of the windows, drawn at run time. ilBoutons holds 98 pictures of 16 x 16:
//   0 new dossier, 1 open, 2 save, 3 general page, 4 properties, 5 password, 6 help, 7 quit,
//   8 categories, 9 payees, 10 calculator, 11 classes, 12 banks, 13 printer, 14 models,
//   15 appearance, 16 options, 17 refresh, 18 notes page, 19 split, 20 account manager,
//   21 account register, 22 schedule, 23 transfer, 24 reminder notes, 25 locked account, 26 padlock,
//   27 reconciled, 28 cancelled or due, 29 deferred or due, 30 entered, 31 operation, 32 budgets,
//   33 reports, 34 expanded branch, 35 collapsed branch, 36 income, 37 expense, 38 bank download,
//   39 restore, 40 import, 41 export, 42 cascade, 43 tile horizontally, 44 tile vertically,
//   45 arrange icons, 46 previous window, 47 next window, 48 page width, 49 whole page, 50 two pages,
//   51 first page, 52 previous page, 53 next page, 54 last page, 55 calendar, 56 zoom in,
//   57 zoom out, 58 full screen, 59 delete, 60 add, 61 edit, 62 default account, 63 search,
//   64 filter, 65 exchange rate, 66 loan calculator, 67 web site, 68 euro zone or processed,
//   69 mail, 70 erase, 71 about, 72 copy, 73 sound file, 74 cut, 75 sounds, 76 paste,
//   80 pending, 81 check mark, 82 writing hand, 85 previous month, 86 next month, 92 up, 93 down,
//   97 label template; the others are neutral.
// ilEtatsCategories holds 14 report-category pictures of 32 x 32.
class TdmLdgrRes : public QObject {
    Q_OBJECT
public:
    explicit TdmLdgrRes(QObject* parent = nullptr);
    ~TdmLdgrRes() override;

    QList<QIcon> ilBoutons;
    QList<QIcon> ilEtatsCategories;
};

// The resource module created at start-up, nullptr before and after it.
TdmLdgrRes* dmLdgrRes();
// Picture `index` of ilBoutons; an empty icon before the pictures are made or out of range.
QIcon ImageBouton(int index);
