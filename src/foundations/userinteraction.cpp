// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/userinteraction.h"

namespace spotrel {

namespace {
class SilentProgress final : public TProgress
{
public:
    void SetTitle(const QString &) override {}
    void SetStatus(const QString &) override {}
    void SetMax(int) override {}
    void SetPosition(int) override {}
    void StepBy(int) override {}
    bool Cancelled() const override { return false; }
};
} // namespace

std::unique_ptr<TProgress> TSilentInteraction::StartProgress(bool, bool)
{
    return std::make_unique<SilentProgress>();
}

} // namespace spotrel
