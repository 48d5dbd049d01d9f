#pragma once

#include "AncRech.h"

// The register's find dialog, over its operation rows (date field Dt).
class TfRechEcri final : public TfAncRech {
    Q_OBJECT
public:
    explicit TfRechEcri(QWidget* parent = nullptr);

protected:
    QString ChampDate() const override;
};
