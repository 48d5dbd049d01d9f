/*
 * Supplies the sample report that several test files share: accounts in two binders, a template
 * that groups and totals them, and a function that lays the two out. The results follow from the
 * number of accounts alone, so a test can work out its expected texts by hand.
 */
#pragma once

#include "report/Data.h"
#include "report/Layout.h"
#include "report/Template.h"

#include <QString>

// Accounts with a binder and a balance, and a template that groups them by binder, totals each
// group and the whole report, and numbers its pages "Page n / N".
inline report::MemoryDataset Comptes(int nombre) {
    // The template refers to the display names, such as "Libellé", not to the field names.
    report::MemoryDataset d(
        QStringLiteral("Comptes"),
        {QStringLiteral("lib"), QStringLiteral("classeur"), QStringLiteral("solde")},
        {QStringLiteral("lib=Libellé"), QStringLiteral("classeur=Classeur"), QStringLiteral("solde=Solde")});
    // Balances are multiples of 10.5, so 4 accounts total 10.5 x 10 = 105. The first half goes to
    // binder A, rounded down: a single account lands in B. Each binder's rows must stay together,
    // as the template groups them.
    for (int i = 0; i < nombre; ++i)
        d.append({QStringLiteral("Compte %1").arg(i + 1),
                  i < nombre / 2 ? QStringLiteral("A") : QStringLiteral("B"), (i + 1) * 10.5});
    return d;
}

// The same sum is written in the group footer and the summary; the band decides which rows it
// covers. With 4 accounts, A gives 31,50 and the summary 105,00.
inline const char* kGabarit =
    "page width=100 height=80 left=5 top=5 right=5 bottom=5\n"
    "band kind=title height=8\n"
    "text x=0 y=0 w=90 h=6 text=\"Liste [Devise]\" align=center\n"
    "band kind=pageheader height=5\n"
    "text x=0 y=0 w=40 h=5 text=\"Compte\"\n"
    "band kind=groupheader key=Classeur height=5\n"
    "text x=0 y=0 w=40 h=5 text=\"Classeur [Comptes.Classeur]\"\n"
    "band kind=masterdata dataset=Comptes height=5\n"
    "text x=0 y=0 w=40 h=5 text=\"[Comptes.Libellé]\"\n"
    "text x=50 y=0 w=40 h=5 text=\"[Comptes.Solde]\" align=right mask=\"0.00\"\n"
    "band kind=groupfooter height=5\n"
    "text x=50 y=0 w=40 h=5 text=\"[sum(Comptes.Solde)]\" align=right mask=\"0.00\"\n"
    "band kind=summary height=5\n"
    "text x=0 y=0 w=40 h=5 text=\"Total ([count(Comptes)])\"\n"
    "text x=50 y=0 w=40 h=5 text=\"[sum(Comptes.Solde)]\" align=right mask=\"0.00\"\n"
    "band kind=pagefooter height=5\n"
    "text x=0 y=0 w=90 h=5 text=\"Page [Page] / [TotalPages]\" align=right\n";

inline report::Document Liste(int nombre) {
    const report::Template t = report::ParseTemplate(QString::fromUtf8(kGabarit));
    const report::MemoryDataset comptes = Comptes(nombre);
    report::Sources sources;
    // Holds the address of a local, so the layout has to be finished before this function returns.
    sources.datasets = {&comptes};
    sources.variables.insert(QStringLiteral("Devise"), QStringLiteral("Euro"));
    return report::Lay(t, sources, QStringLiteral("Liste"));
}
