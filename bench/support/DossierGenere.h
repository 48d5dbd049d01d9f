#pragma once

#include "DossierGenerator.h"
#include "support/DossierOuvert.h"

namespace bench {

// A copy of the shared generated dossier of `operations` operations, open as the dossier database.
class DossierGenere : public DossierOuvert {
public:
    explicit DossierGenere(int operations)
        : DossierOuvert([operations](const QString& rep) {
              generator::CopyDossier(generator::SharedDossier({.operations = operations}), rep);
          }) {}
};

} // namespace bench
