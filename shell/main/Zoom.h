#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The zoom percentages of the report preview that the main window's zoom lists offer.
constexpr int kZoomMin = 25;
constexpr int kZoomMax = 300;

// "25%", "50%", "75%", "100%", "110%", "125%", "150%", "200%".
QStringList ElementsZoom();

// A text typed in a zoom list: "%" added when it has none, blanks removed, then the number before
// the last character, kept within 25 to 300; the text becomes "<n>%". Empty, with the text left as
// it was, when that is not a whole number.
std::optional<int> LitTexteZoom(QString& Texte);

// The percentage of a list item ("150%" gives 150); empty for an item that is not a number.
std::optional<int> PourcentageElementZoom(const QString& Element);

// The list text of a zoom factor (1.0 = "100%").
QString TexteFacteurZoom(double Facteur);
