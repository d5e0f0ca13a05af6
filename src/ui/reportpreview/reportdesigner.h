// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#pragma once

#include "foundations/userinteraction.h"
#include "reports/formdesign.h"
#include "reports/preparedreport.h"
#include "reports/reportform.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QTimer;

namespace spotrel {

class TReportPreview;

/// The design sheet of one form page: bands under their name strips, their
/// objects; click to select, drag to move, drag an object's lower right
/// corner or a band's lower edge to size them.
class TFormCanvas : public QWidget
{
    Q_OBJECT

public:
    explicit TFormCanvas(QWidget *parent = nullptr);
    void SetPage(TReportPage *page);
    void SetZoom(double pixelsPerMm);
    double PixelsPerMm() const { return m_k; }
    /// The widget point of a page point in mm, and back.
    QPointF ToWidget(QPointF mm) const;
    QPointF ToMm(QPointF widget) const;
    const TDesignLayout &Layout() const { return m_layout; }

    int SelectedBand() const { return m_band; }
    int SelectedObject() const { return m_object; }
    void Select(int band, int object);
    void Relayout();

signals:
    void SelectionChanged();
    void Changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    TReportPage *m_page = nullptr;
    TDesignLayout m_layout;
    double m_k = 3.0;
    int m_band = -1;
    int m_object = -1;
    TDesignPart m_drag = TDesignPart::None;
    QPointF m_pressMm;
    QRectF m_pressRect;
    double m_pressHeight = 0;
};

/// The report form designer: open a form, move and size its bands and
/// objects, edit their texts and expressions, preview on the report's data
/// when it was built, save into the form's file. A form that cannot be read
/// is reported with its file and line and never written over.
class TReportDesigner : public QMainWindow
{
    Q_OBJECT

public:
    explicit TReportDesigner(TUserInteraction &interaction, QWidget *parent = nullptr);
    ~TReportDesigner() override;

    /// Reads @p fileName; false (with the reader's message told) when it is
    /// not a form, and the designer then has nothing it could save over it.
    bool OpenForm(const QString &fileName);
    bool SaveForm();
    const TReportForm &Form() const { return m_form; }
    TReportForm &EditForm() { return m_form; }
    bool IsModified() const { return m_modified; }

    /// How to make the report from the form being edited, on the data the
    /// wizard built (it binds the bands itself, so the binding is never saved
    /// into the form). Without it the preview command is off.
    using TPrepare = std::function<TPreparedReport(const TReportForm &, QStringList *problems)>;
    void SetPrepare(TPrepare prepare);
    /// Prepares the edited form and shows it in the preview; while that is
    /// open it follows every edit.
    TReportPreview *Preview();

    int CurrentPage() const { return m_pageIndex; }
    void SetCurrentPage(int page);
    TFormCanvas *Canvas() const { return m_canvas; }
    void SelectObject(int band, int object);

    /// The file dialog; tests put their answer here. Empty cancels.
    std::function<QString()> ChooseForm;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildUi();
    TReportPreview *showPreview(bool tell);
    void showSelection();
    void applyProperties();
    void markModified();
    void updateState();

    TUserInteraction &m_interaction;
    TReportForm m_form;
    QString m_fileName;
    bool m_modified = false;
    bool m_loading = false;
    int m_pageIndex = 0;
    TPrepare m_prepare;
    QPointer<TReportPreview> m_preview;
    QTimer *m_refresh = nullptr;

    TFormCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    QComboBox *m_pageBox = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_previewAction = nullptr;
    QAction *m_addText = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_bandUp = nullptr;
    QAction *m_bandDown = nullptr;

    QLabel *m_what = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QDoubleSpinBox *m_left = nullptr;
    QDoubleSpinBox *m_top = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_wrap = nullptr;
    QComboBox *m_align = nullptr;
    QLineEdit *m_dataSet = nullptr;
    QLineEdit *m_keepTogether = nullptr;
};

} // namespace spotrel
