/*
 * Turns a data-access number into a ready report module. Two tables map numbers to factories: a
 * fixed one for the modules of this folder and one filled at run time by EnregistreModuleEtat.
 * CreeModuleEtat looks in both, calls the factory found and initialises the new module on the
 * definition file before handing it over.
 */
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

std::map<int, Fabrique>& ModulesEnregistres() {
    // Built on first use, so a registration made during static initialisation finds the map ready
    // whatever the order of the units.
    static std::map<int, Fabrique> modules;
    return modules;
}

} // namespace

void EnregistreModuleEtat(int AccesDonnees, Fabrique fabrique) {
    ModulesEnregistres()[AccesDonnees] = std::move(fabrique);
}

std::unique_ptr<TdmEtatsAnc> CreeModuleEtat(int AccesDonnees, const QString& FichierDefinition) {
    const Fabrique* fabrique = nullptr;
    // The fixed table is searched first and the first hit is kept, so a registered factory answers
    // for numbers absent from it.
    for (const std::map<int, Fabrique>* modules :
         {&Modules(), static_cast<const std::map<int, Fabrique>*>(&ModulesEnregistres())})
        if (const auto it = modules->find(AccesDonnees); !fabrique && it != modules->end())
            fabrique = &it->second;
    if (!fabrique)
        return nullptr;
    std::unique_ptr<TdmEtatsAnc> module = (*fabrique)();
    // If Init throws, the unique_ptr destroys the half-made module and the caller gets only the
    // exception.
    module->Init(FichierDefinition);
    return module;
}
