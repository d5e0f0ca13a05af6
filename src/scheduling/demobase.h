// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include <QString>
#include <QStringList>

namespace spotrel {

struct TProgramContext;
class TUserInteraction;

/// Fills @p folder, which must hold no base yet, with a demonstration base: its
/// settings folder "Ini" (named by a definition file), reference lists, 48 blocks
/// a day framed by jingles and padded with music, audio files of the right
/// lengths, @p cardCount cards with media plans over the next 60 days, the
/// export templates of @p templatesFrom and the report forms of the
/// "DefReportForms" folder beside it. False, with the reasons in @p errors,
/// when the folder holds a base already or a file could not be written.
bool MakeDemoBase(const QString &folder, int cardCount, const QString &templatesFrom, QStringList *errors);

/// The first start of a user of an installed program: the base lives in the
/// user's own folder and holds neither settings nor cards yet.
bool IsFirstStartOfUser(const TProgramContext &context);

/// At a user's first start, asks whether to make the demonstration base there
/// and makes it on Yes. True when it was made.
bool OfferDemoBase(const TProgramContext &context, TUserInteraction &ui, QStringList *errors = nullptr,
                   int cardCount = 200);

} // namespace spotrel
