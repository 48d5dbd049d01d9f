#include "ModulesEtats.h"

#include "DmEtatCpte.h"

#include <functional>
#include <map>

namespace {

using Fabrique = std::function<std::unique_ptr<TdmEtatsAnc>()>;

// The modules by data-access number; the other numbers come with their modules.
const std::map<int, Fabrique>& Modules() {
    static const std::map<int, Fabrique> modules{
        {20001, [] { return std::make_unique<TdmEtatsCpte>(); }},
    };
    return modules;
}

std::map<int, Fabrique>& ModulesEnregistres() {
    static std::map<int, Fabrique> modules;
    return modules;
}

} // namespace

void EnregistreModuleEtat(int AccesDonnees, Fabrique fabrique) {
    ModulesEnregistres()[AccesDonnees] = std::move(fabrique);
}

std::unique_ptr<TdmEtatsAnc> CreeModuleEtat(int AccesDonnees, const QString& FichierDefinition) {
    const Fabrique* fabrique = nullptr;
    for (const std::map<int, Fabrique>* modules :
         {&Modules(), static_cast<const std::map<int, Fabrique>*>(&ModulesEnregistres())})
        if (const auto it = modules->find(AccesDonnees); !fabrique && it != modules->end())
            fabrique = &it->second;
    if (!fabrique)
        return nullptr;
    std::unique_ptr<TdmEtatsAnc> module = (*fabrique)();
    module->Init(FichierDefinition);
    return module;
}
