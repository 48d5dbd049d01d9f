#include "ModulesEtats.h"

#include "DmEtatCpte.h"
#include "DmEtatCumul.h"
#include "DmEtatListes.h"
#include "DmEtatOper.h"
#include "DmEtatOperRub.h"

#include <functional>
#include <map>

namespace {

using Fabrique = std::function<std::unique_ptr<TdmEtatsAnc>()>;

// The modules by data-access number; the other numbers come with their modules.
const std::map<int, Fabrique>& Modules() {
    static const std::map<int, Fabrique> modules{
        {10001, [] { return std::make_unique<TdmEtatsOper>(); }},
        {15001, [] { return std::make_unique<TdmEtatsOperRub>(); }},
        {16001, [] { return std::make_unique<TdmEtatsOperClasse>(); }},
        {17001, [] { return std::make_unique<TdmEtatsOperEcheanc>(); }},
        {20001, [] { return std::make_unique<TdmEtatsCpte>(); }},
        {50001, [] { return std::make_unique<TdmEtatsCumulRub>(); }},
        {60001, [] { return std::make_unique<TdmEtatsCumulClasse>(); }},
        {89001, [] { return std::make_unique<TdmEtatsListeTiers>(); }},
        {89002, [] { return std::make_unique<TdmEtatsListeClasse>(); }},
        {89003, [] { return std::make_unique<TdmEtatsListeRub>(); }},
        {89004, [] { return std::make_unique<TdmEtatsListeBqe>(); }},
    };
    return modules;
}

} // namespace

std::unique_ptr<TdmEtatsAnc> CreeModuleEtat(int AccesDonnees, const QString& FichierDefinition) {
    const auto it = Modules().find(AccesDonnees);
    if (it == Modules().end())
        return nullptr;
    std::unique_ptr<TdmEtatsAnc> module = it->second();
    module->Init(FichierDefinition);
    return module;
}
