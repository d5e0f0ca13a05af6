// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
// The tree of a report expression, shared by its parser and its evaluator only.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace spotrel {

enum class TExprOp {
    Value,
    Name,
    Call,
    Neg,
    Not,
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    And,
    Or,
    Chain, // a run of one precedence level's operators: Args[0] Ops[0] Args[1] Ops[1] ...
};

struct TExprNode
{
    TExprOp Op = TExprOp::Value;
    QVariant Value;         // Value
    QString Name;           // Name, Call
    QStringList ArgTexts;   // Call: the arguments as written, for the scope's functions
    std::vector<std::shared_ptr<TExprNode>> Args;
    std::vector<TExprOp> Ops; // Chain: the operator before each operand after the first
};

// Errors inside one parse or evaluation unwind to TReportExpressions, which turns
// them into its false and message; they never leave the expression files.
struct TExprError
{
    QString Message;
};

[[noreturn]] inline void FailExpression(const QString &message)
{
    throw TExprError{message};
}

/// The tree of @p text; throws TExprError naming what could not be read.
std::shared_ptr<TExprNode> ParseExpressionTree(const QString &text);

} // namespace spotrel
