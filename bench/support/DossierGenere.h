#pragma once

#include "DossierGenerator.h"
#include "support/DossierOuvert.h"

namespace bench {

// A copy of the shared generated dossier of these options (or of `operations` operations), open as
// the dossier database.
class DossierGenere : public DossierOuvert {
public:
    explicit DossierGenere(const generator::Options& options)
        : DossierOuvert([&options](const QString& rep) {
              generator::CopyDossier(generator::SharedDossier(options), rep);
          }) {}
    explicit DossierGenere(int operations) : DossierGenere(generator::Options{.operations = operations}) {}
};

} // namespace bench
