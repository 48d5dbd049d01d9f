#pragma once

#include "Anc.h"

class QLabel;
class QPushButton;

// The calculator's about box: its name and version, the system and its memory.
class TfAbout : public TfAncModale {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* OSVersion;
    QLabel* PhysMem;
    QPushButton* OKButton;
};

// "Version 6.5  (6.5.0.00)" for the build's version.
QString TexteVersion(int majeure, int mineure, int correctif, int construction);
// The physical memory in kilobytes from a "/proc/meminfo" text; -1 when it is not there.
qint64 MemoirePhysiqueKo(const QString& meminfo);
