#pragma once

#include <QString>

// The distribution file "Ledgora.dst" of the program folder, installed beside the program by a
// distributor (never written by the program).
QString FichierDistribution();

// Sets NomApplication and NomDistribution from the section [Distribution] of the distribution file:
// keys ApplicationName (default "ZVQ Ledgora 6.5d") and DistributionName (default empty). A missing
// file or missing keys give the defaults.
void LitDistribution();
