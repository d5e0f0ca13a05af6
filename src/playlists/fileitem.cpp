// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "playlists/fileitem.h"

#include "playlists/fadetypes.h"

namespace spotrel {

void InitFileItem(TFileItem &item)
{
    item = TFileItem();
    item.PlayListType = 1;
    item.FilePropColor = kNoFileColor;
    item.Settings.Volume = 100;
}

void ClearFileSettings(TFileItem &item)
{
    item.Settings = TFileSettings();
}

QString SingleToText(float value)
{
    return FloatToText(double(value));
}

std::optional<float> TextToSingle(QStringView text)
{
    const std::optional<double> v = TextToFloat(text);
    if (!v)
        return std::nullopt;
    return float(*v);
}

void WriteFileItem(TSPStringList &, const QString &, const TFileItem &) {}
bool ApplyFileItemKey(TFileItem &, QStringView, QStringView, const QString &, QString *) { return true; }
void FinishFileItem(TFileItem &) {}
void ClampFileSettings(TFileItem &) {}
double EffectiveLength(const TFileItem &item)
{
    return item.Time - double(item.Settings.InStart + item.Settings.Mix) / 86400.0;
}
bool IsTextFileName(QStringView) { return false; }

} // namespace spotrel
