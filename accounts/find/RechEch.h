#pragma once

#include "AncRech.h"

// The schedule's find dialog, over its planned operations (date field DtEch), also in their labels.
class TfRechEch final : public TfAncRech {
    Q_OBJECT
public:
    explicit TfRechEch(QWidget* parent = nullptr);

    QCheckBox* cbRechLib;

protected:
    bool Correspond(const QString& Texte, const QString& ChampDate) override;
    void SauveOptions() override;
    QString ChampDate() const override;
    QStringList ChampsSupplementaires() const override;
    void showEvent(QShowEvent* evenement) override;
};
