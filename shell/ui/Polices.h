#pragma once

#include <QFont>

// The windows' font: Tahoma 8 points, or the default sans font where Tahoma is missing.
QFont PoliceTahoma(int points = 8);
