// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Spotrel developers
#include "foundations/translation.h"

#include "foundations/settingsstore.h"
#include "foundations/storedpath.h"
#include "foundations/timetext.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <memory>

namespace spotrel {

namespace {

// Both pointers name UTF-16 literals; DefaultMessageStrings turns each pair into a "key=text"
// line.
struct BuiltInEntry
{
    const char16_t *key;
    const char16_t *text;
};

// The program's own texts, in the order in which a translation file's new keys
// are appended after them. "\r\n" is a real line break here.
constexpr BuiltInEntry kBuiltIn[] = {
    {u"Question", u"Вопрос"},
    {u"Yes", u"Да"},
    {u"No", u"Нет"},
    {u"File", u"Файл"},
    {u"Mus", u"Музыка"},
    {u"Prg", u"Программа"},
    {u"Jin", u"Реклама"},
    {u"News", u"Новости"},
    {u"Hot", u"Джингл"},
    {u"Src", u"Ретрансляция"},
    {u"Information", u"Информация"},
    {u"ClearList", u"Вы уверены, что хотите очистить весь список?"},
    {u"DeleteFromDisk", u"Помеченные файлы будут удалены с диска и из списка. Продолжить?"},
    {u"PlayListRead", u"Раскрыть содержимое плейлиста при открытии?"},
    {u"AllFiles", u"Все файлы"},
    {u"TxtFiles", u"Текстовые файлы"},
    {u"WinampPls", u"Плейлисты Winamp"},
    {u"CastrelPls", u"Плейлисты Castrel (*.pro)"},
    {u"MusFiles", u"Музыкальные файлы"},
    {u"Error", u"Ошибка"},
    {u"ListReplace", u"Лист с таким временем начала уже существует. Заменить?"},
    {u"Personal", u"Персональный"},
    {u"Default", u"По умолчанию"},
    {u"Cycle", u"Зацикливание"},
    {u"Stop", u"Остановка"},
    {u"Lock", u"Неразрывная группа"},
    {u"DelType", u"Удалить тип?"},
    {u"UnableDelete", u"Невозможно удалить тип \"По умолчанию\""},
    {u"ClearTypes", u"Удалить все типы?"},
    {u"WrongName", u"Укажите название типа!"},
    {u"TypeNameAlreadyIs", u"Тип с таким названием уже существует!"},
    {u"NoBadFiles", u"Несуществующих файлов не обнаружено!"},
    {u"DuplicatesDeleted", u"Найдено и удалено %d дубликатов файлов"},
    {u"DeadDeleted", u"Найдено и удалено %d несуществующих файлов"},
    {u"CopyFiles", u"Копирование файлов"},
    {u"MoveFiles", u"Перемещение файлов"},
    {u"BufferFiles", u"Содержимое буфера"},
    {u"FoundFiles", u"Найденные файлы"},
    {u"NoFoundFiles", u"Ничего не найдено!"},
    {u"AllBaseParts", u"Все разделы"},
    {u"NoSearch", u"Не указаны условия поиска"},
    {u"AddResult", u"Всего файлов: %d\r\n\r\nИз них:\r\nДобавлено в список: %d\r\nНЕ добавлено дубликатов: %d"},
    {u"BlockMakeCopy", u"Копировать или переместить\r\n\r\nДА - Копировать настройки %s в %s\r\nНЕТ - Переместить настройки %s в %s\r\nОТМЕНА - Отмена"},
    {u"BlockExists", u"На %s уже существуют настройки!\r\n\r\nДА - Заменить настройки на %s и удалить настройки на %s\r\nНЕТ - Заменить настройки %s и НЕ удалять настройки на %s\r\nОТМЕНА - Отмена"},
    {u"BlockExistsNew", u"На %s уже существуют настройки!\r\n\r\nДА - Заменить\r\nНЕТ - Отмена"},
    {u"UnableShowGrid", u"Невозможно отобразить сетку пока не указано времени начала блоков. Указать время можно в \"Панели настроек\"."},
    {u"AnyTime", u"Любое время"},
    {u"AnyDay", u"Любой день"},
    {u"TimeTableNotCreated", u"Расписание не создано. Проверьте наличие карточек роликов на данный период."},
    {u"BlockHasSection", u"Блок на %s уже содержит ролики с секцией \"%s\"\r\nДобавить ролик в блок?"},
    {u"BlockHasGroup", u"Блок на %s уже содержит ролики с группой \"%s\"\r\nДобавить ролик в блок?"},
    {u"BlockHasContrAgent", u"Блок на %s уже содержит ролики заказчика \"%s\"\r\nДобавить ролик в блок?"},
    {u"Column_Number", u"Номер"},
    {u"Column_FileName", u"Имя файла"},
    {u"Column_Description", u"Описание"},
    {u"Column_FilesTime", u"Длительность"},
    {u"Column_WordsCount", u"Слов"},
    {u"Column_Start", u"Начало"},
    {u"Column_Stop", u"Конец"},
    {u"Column_Period", u"Период"},
    {u"Column_FilesCount", u"Файлов"},
    {u"Column_TimesCount", u"Выходов"},
    {u"Column_PayDate", u"Дата оплаты"},
    {u"Column_CreationDate", u"Дата создания"},
    {u"Column_ContrAgent", u"Заказчик"},
    {u"Column_Manager", u"Менеджер"},
    {u"Column_Group", u"Группа"},
    {u"Column_Section", u"Раздел"},
    {u"Column_P_Price_Create", u"Изготовление"},
    {u"Column_P_Price", u"Прокат"},
    {u"Column_P_PriceTotal", u"Общая"},
    {u"Column_P_Price_Payed", u"Оплачено"},
    {u"Column_Contract", u"Договор"},
    {u"DeleteTimeTable", u"Удаление расписания"},
    {u"ServerError", u"Невозможно соединиться с сервером."},
    {u"ServerUpdate", u"Доступно обновление программы.\r\nНовая  версия: %s\r\nПрейти на страницу программы в Интренет?"},
    {u"ServerNoUpdate", u"Вы используете последнюю версию."},
    {u"WinapmPls", u"Плейлисты Winamp"},
    {u"DeleteSelectedBlocks", u"Удалить выбранные настройки?"},
    {u"AirGrid", u"Эфирная сетка"},
    // The base's progress and errors, the settings page, the update check and the preview.
    {u"CardNotFound", u"Карточка \"%1\" не найдена"},
    {u"MovingCardsToTrash", u"Перемещение роликов в архив ..."},
    {u"RestoringCardsFromTrash", u"Восстановление роликов из архива ..."},
    {u"DeletingCards", u"Удаление роликов с диска ..."},
    {u"BaseBusy", u"База занята другой операцией"},
    {u"SearchingMissingFiles", u"Поиск несуществующих файлов..."},
    {u"WrongListForEntry", u"Список не подходит для этой записи"},
    {u"ReadingCards", u"Чтение карточек роликов ..."},
    {u"PasswordIsSet", u"(задан)"},
    {u"NoLogo", u"Нет логотипа"},
    {u"BadVersionPart", u"Неверная часть \"%1\" номера версии \"%2\""},
    {u"BadServerAddress", u"Неверный адрес сервера \"%1\""},
    {u"ServerTimeout", u"Сервер не ответил за %1 мс"},
    {u"VersionFileTooLarge", u"Файл версии на сервере больше %1 байт"},
    {u"NoSoundDevice", u"Нет устройства вывода звука"},
    // The card editor, the air grid with its fill master, and the block dialog.
    {u"LongDayNames", u"Понедельник;Вторник;Среда;Четверг;Пятница;Суббота;Воскресенье"},
    {u"ShortDayNames", u"Пн;Вт;Ср;Чт;Пт;Сб;Вс"},
    {u"CardFileNotFound", u"Файл карточки не найден:\r\n%s"},
    {u"CardFileUnreadable", u"Не удалось прочитать файл карточки:\r\n%s"},
    {u"CardFileUnwritable", u"Не удалось записать карточку"},
    {u"EnterSpotName", u"Введите название ролика!"},
    {u"DiscountAbovePrice", u"Стоимость проката со скидкой не может быть меньше нуля: скидка больше стоимости проката."},
    {u"CardNameExists", u"Уже существует карточка с таким названием !!!"},
    {u"WholeGrid", u"Вся сетка"},
    {u"CloseWithoutSaving", u"Были сделаны изменения. Закрыть без сохранения?"},
    {u"BlockSetPropCaption", u"Свойства эфирного блока"},
    {u"ChooseFolder", u"Каталог"},
    {u"PositionNames", u"До отбивки начала блока;В начале;В любом месте;В конце;После отбивки конца блока"},
    // The file lists, file properties and the playlist manager.
    {u"FileListTotals", u"Общее время: %s    Выделено: %s    Файлов: %d"},
    {u"FileListAddDialog", u"Добавить файл(ы)"},
    {u"FileListSaveDialog", u"Сохранить плейлист"},
    {u"FileListHtmlDialog", u"Сохранить список файлов в HTML формате"},
    {u"FileListAdding", u"Добавить файлы в список"},
    {u"FileListMeasuring", u"Показать время звучания файлов"},
    {u"FileColumn_Number", u"№"},
    {u"FileColumn_Title", u"Название"},
    {u"FileColumn_Start", u"Старт"},
    {u"FileColumn_End", u"Стоп/Микс"},
    {u"FileColumn_Time", u"Время"},
    {u"TextFileDialog", u"Текстовый файл"},
    {u"FileNotFound", u"Файл \"%s\" не найден"},
    {u"FileReadOnly", u"Файл \"%s\" доступен только для чтения"},
    {u"FileNotMp3", u"Файл \"%s\" не является файлом MP3"},
    {u"PlayListColumn_DayDate", u"День/дата"},
    {u"MissingColumn_Row", u"№ п/п"},
    {u"MissingColumn_PlayList", u"Плейлист"},
    {u"MissingFilesCaption", u"Список файлов"},
    {u"Searching", u"Идет поиск..."},
    {u"ScheduleViewCaption", u"Просмотр расписания на %s"},
    {u"TimeTableFolderMissing", u"Папка расписания \"%s\" не найдена"},
    {u"PlayListNotFound", u"Плейлист \"%s\" не найден"},
    {u"PlayListSummary", u"Запуск: %s%s\r\nОстановка: %s\r\nСодержимое: %s\r\nДлительность: %s\r\nПовтор файлов: %s\r\nСортировка: %s"},
    {u"PlayListStartOff", u"(выкл.)"},
    {u"FilesType_Files", u"Файлы"},
    {u"FilesType_Folders", u"Каталоги"},
    {u"FilesType_PlayLists", u"Плейлисты"},
    {u"SortRandom", u"Случайная"},
    {u"SortAlphabet", u"Алфавитная"},
    // The day names of the main window's title clock.
    {u"ClockDayNames", u"понедельник;вторник;среда;четверг;пятница;суббота;воскресенье"},
    // The number column of the main window's lists.
    {u"NumberColumn", u"№"},
    // The report preview and the report form designer.
    {u"ReportPreview", u"Предварительный просмотр"},
    {u"ReportPreviewOf", u"Предварительный просмотр - %s"},
    {u"ReportProblemsMore", u"%s (и еще %d)"},
    {u"ReportPageCount", u"из %d"},
    {u"FindPlaceholder", u"Найти"},
    {u"ReportTextNotFound", u"Текст \"%s\" не найден."},
    {u"ReportNotPrinted", u"Отчет не удалось напечатать."},
    {u"PreparedReportFilter", u"Сохраненный отчет (*.srp)"},
    {u"PdfFilter", u"Документ PDF (*.pdf)"},
    {u"ReportDesigner", u"Дизайнер отчетов"},
    {u"ReportDesignerOf", u"Дизайнер отчетов - %s"},
    {u"ReportFormFilter", u"Форма отчета (*.frf)"},
    {u"SaveReportForm", u"Сохранить изменения в форме отчета?"},
    {u"DesignerPage", u"Страница %d"},
    {u"DesignerObjectInBand", u"Объект в полосе %s"},
    {u"DesignerBand", u"Полоса %s"},
    {u"DesignerNoForm", u"Форма не открыта"},
    {u"DesignerChooseBand", u"Выберите полосу или объект"},
    {u"DesignerPicture", u"Рисунок"},
    {u"DesignerChart", u"Диаграмма: %s"},
    {u"UnitMillimetres", u"мм"},
    {u"UnitPoints", u"пт"},
};

bool fileExists(const QString &file)
{
    // An empty name is rejected without asking the file system.
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    // Folders do not count, only existing files.
    return info.exists() && info.isFile();
}

struct TranslationState
{
    // Owned here; ResetTranslation replaces it with a new object.
    std::unique_ptr<TLanguage> translator;
    // Lookups answer with the key until start-up has registered the table, so
    // nothing shows a half-initialised mix of built-in and translated texts.
    bool registered = false;
    // The folder and settings file last passed to InitTranslation, cleared by ResetTranslation.
    QString programFolder;
    QString settingsFile;
    // The language file actually loaded, empty when none was found.
    QString currentFile;
};

TranslationState MakeTranslationState()
{
    TranslationState s;
    // A fresh translator holds only the built-in lines and no language file. ResetTranslation
    // repeats the same three steps, so the table after a reset matches the table at start-up.
    s.translator = std::make_unique<TLanguage>();
    s.translator->SetMessageStrings(DefaultMessageStrings());
    s.translator->SetLanguageFile(QString());
    return s;
}

TranslationState &state()
{
    // Made once, under the language's guarantee for local statics: the card
    // readers of the start-up load may ask for their messages from several
    // threads before anything on the main thread did.
    static TranslationState s = MakeTranslationState();
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// TMessageValues

qsizetype TMessageValues::IndexOf(QStringView key) const
{
    // Keys are case-folded on both sides, so "yes" and "Yes" find the same entry. A missing key
    // gives -1.
    return m_first.value(key.toString().toCaseFolded(), -1);
}

QString TMessageValues::Text(QStringView key, const QString &fallback) const
{
    const qsizetype index = IndexOf(key);
    // m_first holds the position of the first entry for a folded key, which indexes m_values.
    return index < 0 ? fallback : m_values[size_t(index)].Text;
}

void TMessageValues::Append(const QString &key, const QString &text)
{
    // A later duplicate is inert: the first entry keeps answering.
    const QString folded = key.toCaseFolded();
    if (!m_first.contains(folded))
        m_first.insert(folded, qsizetype(m_values.size()));
    // Every entry is stored in order, duplicates too, so positions already in m_first never move.
    m_values.push_back({key, text});
}

// Replaces the text of the first matching entry. A key the table lacks is appended at the end,
// which is how a translation file's new keys follow the built-in ones.
void TMessageValues::SetText(const QString &key, const QString &text)
{
    const qsizetype index = IndexOf(key);
    if (index < 0)
        Append(key, text);
    else
        m_values[size_t(index)].Text = text;
}

void TMessageValues::Clear()
{
    // Both containers are cleared together; a stale m_first would point past the end of m_values.
    m_values.clear();
    m_first.clear();
}

// ---------------------------------------------------------------------------
// TLanguage

TLanguage::TLanguage(QObject *parent) : QObject(parent), m_mainComponent(parent)
{
    if (parent) {
        // The class name is final here only when the translator is created in
        // the body of the window's constructor, which is where windows make it.
        QString name = QString::fromLatin1(parent->metaObject()->className());
        const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
        if (colons >= 0)
            name = name.mid(colons + 2);
        // With the namespace cut off, the first character is dropped too: "spotrel::TMainForm"
        // gives "MainForm".
        m_section = name.mid(1);
    }
}

void TLanguage::SetMessageStrings(const QStringList &lines)
{
    // Any texts loaded from a file before are lost, because the table is rebuilt from these lines
    // alone.
    m_messageStrings = lines;
    loadMessageStrings();
}

void TLanguage::loadMessageStrings()
{
    m_messages.Clear();
    for (const QString &line : std::as_const(m_messageStrings)) {
        // The split is at the first "=", so a text may itself contain "=".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            m_messages.Append(QString(), line);
        else
            m_messages.Append(line.left(eq), line.mid(eq + 1));
    }
}

void TLanguage::SetSeparator(const QString &separator)
{
    // A blank or whitespace-only separator becomes ";".
    m_separator = separator.trimmed().isEmpty() ? QStringLiteral(";") : separator;
}

QString TLanguage::Translate(QStringView key) const
{
    // An unknown key answers with itself, so the caller always gets some text.
    return m_messages.Text(key, key.toString());
}

QString TLanguage::ExpandLineBreaks(const QString &value) const
{
    // With no line separator set, values pass unchanged.
    if (m_lineSeparator.isEmpty())
        return value;
    QString result = value;
    result.replace(m_lineSeparator, QStringLiteral("\r\n"));
    return result;
}

void TLanguage::LoadMessages(const QString &file)
{
    // Without a file or a messages section the table is left as it is.
    if (!fileExists(file) || m_messagesSection.isEmpty())
        return;
    LoadMessages(TIniFile32(file));
}

void TLanguage::LoadMessages(const TIniFile32 &ini)
{
    if (m_messagesSection.isEmpty())
        return;
    const QStringList keys = ini.ReadSection(m_messagesSection);
    const QStringList values = ini.ReadSectionValues(m_messagesSection);
    // Keys and values are paired by position; taking the shorter count keeps a length mismatch
    // from indexing past either list.
    const qsizetype count = qMin(keys.size(), values.size());
    for (qsizetype i = 0; i < count; ++i)
        m_messages.SetText(keys[i], ExpandLineBreaks(values[i]));
}

// ---------------------------------------------------------------------------
// The program-wide table

const QStringList &DefaultMessageStrings()
{
    // Built once, in kBuiltIn order, as "key=text" lines.
    static const QStringList lines = [] {
        QStringList result;
        for (const BuiltInEntry &entry : kBuiltIn)
            result.append(QString::fromUtf16(entry.key) + QLatin1Char('=')
                          + QString::fromUtf16(entry.text));
        return result;
    }();
    return lines;
}

const TLanguage &GlobalTranslator()
{
    // The reference stays valid only until ResetTranslation replaces the translator.
    return *state().translator;
}

void InitTranslation(const QString &programFolder, const QString &settingsFile)
{
    TranslationState &s = state();
    s.programFolder = programFolder;
    s.settingsFile = settingsFile;
    // Cleared first so that a setting naming a missing file leaves no file recorded.
    s.currentFile.clear();

    // The choice is read from key "Language" in section "Language" of the settings file.
    const QString stored = TIniFile32(settingsFile)
                               .ReadString(u"Language", u"Language", QString())
                               .trimmed();
    if (!stored.isEmpty()) {
        // The stored text is relative to the program folder. If the file it names is missing,
        // nothing is loaded; the shipped file is tried only when no choice is stored.
        const QString file = MakeAbsolutePath(programFolder, stored);
        if (fileExists(file))
            s.currentFile = file;
    } else if (const QString shipped = DefaultLanguageFile(programFolder); fileExists(shipped)) {
        // The program's own texts for the keys that have none built in, so that nobody
        // sees a bare key; a language chosen in the settings file replaces it.
        s.currentFile = shipped;
    }
    s.translator->SetLanguageFile(s.currentFile);
    // With an empty currentFile this returns at once, leaving only the built-in texts.
    s.translator->LoadMessages(s.currentFile);
    // Set last, after the table is complete; until then Translate answers with keys.
    s.registered = true;
}

QString DefaultLanguageFile(const QString &programFolder)
{
    // "/" is used inside the appended part, whatever separator the folder itself ends with.
    return WithTrailingSeparator(programFolder) + QStringLiteral("Language/SpotrelRUS.lng");
}

QList<TLanguageChoice> LanguageChoices(const QString &programFolder)
{
    const QDir folder(WithTrailingSeparator(programFolder) + QStringLiteral("Language"));
    QList<TLanguageChoice> choices;
    // One choice per "*.lng" file in the Language folder, sorted by name.
    for (const QFileInfo &fi : folder.entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
        const QString name = TIniFile32(fi.filePath()).ReadString(u"Language", u"Language", QString()).trimmed();
        // The shown name is the file's own [Language] Language entry, or else the file name
        // without its last suffix, such as "SpotrelRUS".
        choices.append({fi.filePath(), name.isEmpty() ? fi.completeBaseName() : name});
    }
    return choices;
}

QString ChosenLanguageFile(const QString &programFolder, const QString &settingsFile)
{
    const QString stored = TIniFile32(settingsFile).ReadString(u"Language", u"Language", QString()).trimmed();
    // Gives the absolute path even when the file no longer exists. It is empty when nothing is
    // stored; the shipped default is not filled in here.
    return stored.isEmpty() ? QString() : MakeAbsolutePath(programFolder, stored);
}

bool ChooseLanguageFile(const QString &programFolder, const QString &settingsFile, const QString &file,
                        QString *error)
{
    TIniFile32 ini(settingsFile);
    if (!ini.LoadError().isEmpty()) {
        // Rewriting what could not be read would drop the rest of the settings.
        if (error)
            *error = ini.LoadError();
        return false;
    }
    if (file.isEmpty())
        ini.DeleteKey(u"Language", u"Language");
    else
        ini.WriteString(u"Language", u"Language", MakeRelativePath(programFolder, file));
    // Only the settings file changes; the running translator keeps its texts until InitTranslation
    // runs again.
    if (ini.UpdateFile())
        return true;
    if (error)
        *error = ini.ErrorString();
    return false;
}

void ResetTranslation()
{
    TranslationState &s = state();
    // Lookups answer with keys again until the next InitTranslation.
    s.registered = false;
    s.programFolder.clear();
    s.settingsFile.clear();
    s.currentFile.clear();
    s.translator = std::make_unique<TLanguage>();
    s.translator->SetMessageStrings(DefaultMessageStrings());
    s.translator->SetLanguageFile(QString());
}

QString CurrentLanguageFile()
{
    return state().currentFile;
}

QString Translate(QStringView key)
{
    const TranslationState &s = state();
    // Before registration even built-in keys answer with themselves.
    if (!s.registered)
        return key.toString();
    return s.translator->Translate(key);
}

QString TranslateFormat(QStringView key, const QVariantList &args)
{
    return FormatText(Translate(key), args);
}

QString TranslateListItem(QStringView key, qsizetype index)
{
    const QString list = Translate(key);
    // A key answering with itself, case aside, means no list is known, so callers get an empty
    // item and use their own fallback.
    if (list.compare(key, Qt::CaseInsensitive) == 0)
        return {};
    // An index outside the list gives an empty string; for example "ShortDayNames" at index 0
    // gives "Пн".
    return SplitTranslationList(list, QStringLiteral(";")).value(index);
}

QString TranslatedDayName(int day1to7, bool shortForm)
{
    if (day1to7 < 1 || day1to7 > 7)
        return {};
    const QString name = TranslateListItem(shortForm ? u"ShortDayNames" : u"LongDayNames", day1to7 - 1);
    if (!name.isEmpty())
        return name;
    // Without a translated list the Russian locale's names are used.
    return shortForm ? ShortWeekDayName(day1to7) : WeekDayName(day1to7);
}

QString FormatText(const QString &pattern, const QVariantList &args)
{
    QString result;
    // Reserves room for the pattern plus about 16 characters per argument.
    result.reserve(pattern.size() + 16 * args.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A lone "%" at the very end is copied as it is.
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            result.append(c);
            continue;
        }
        const QChar kind = pattern[i + 1];
        if (kind == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
        } else if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
            if (next >= args.size()) {
                // Once the arguments run out, "%s" or "%d" stays in the text.
                result.append(c).append(kind);
            } else {
                const QVariant &arg = args[next++];
                bool ok = false;
                // "%d" prints the argument as a whole number when it converts; otherwise, and
                // always for "%s", its text form is used.
                const qlonglong number = kind == QLatin1Char('d') ? arg.toLongLong(&ok) : 0;
                result.append(ok ? QString::number(number) : arg.toString());
            }
            ++i;
        } else {
            // Any other mark keeps its "%", and the next character is copied on the next pass, so
            // "%1" stays "%1" for code that fills it later.
            result.append(c);
        }
    }
    return result;
}

QString MessageKindKey(TMessageKind kind)
{
    switch (kind) {
    // Of these keys only "Default", "Error", "Information" and "Question" have built-in texts; the
    // others answer with themselves unless a language file gives them.
    case TMessageKind::None: return QStringLiteral("None");
    case TMessageKind::Default: return QStringLiteral("Default");
    case TMessageKind::Warning: return QStringLiteral("Warning");
    case TMessageKind::Error: return QStringLiteral("Error");
    case TMessageKind::Information: return QStringLiteral("Information");
    case TMessageKind::CriticalError: return QStringLiteral("CriticalError");
    case TMessageKind::Question: return QStringLiteral("Question");
    }
    // A value outside the enumerators gives an empty key.
    return QString();
}

QString MessageKindCaption(TMessageKind kind)
{
    const QString key = MessageKindKey(kind);
    // An empty key gives an empty caption rather than a lookup.
    return key.isEmpty() ? QString() : Translate(key);
}

QStringList SplitTranslationList(const QString &value, const QString &separator)
{
    const QString sep = separator.isEmpty() ? QStringLiteral(";") : separator;
    QStringList items;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = value.indexOf(sep, start);
        if (at < 0)
            break;
        // Items are trimmed, and empty items between separators are kept.
        items.append(value.mid(start, at - start).trimmed());
        start = at + sep.size();
    }
    const QString rest = value.mid(start).trimmed();
    // An empty last item is dropped: "a; ;b;" gives "a", "", "b", and an empty value gives no
    // items.
    if (!rest.isEmpty())
        items.append(rest);
    return items;
}

TWindowKey ParseWindowKey(const QString &key)
{
    TWindowKey result;
    const QString trimmed = key.trimmed();
    const qsizetype firstDot = trimmed.indexOf(QLatin1Char('.'));
    // Text with no dot gives the default-constructed result.
    if (firstDot < 0)
        return result;
    QStringList parts = trimmed.mid(firstDot + 1).split(QLatin1Char('.'));
    // Everything before the first dot is dropped and the last part is the property:
    // "MainForm.Panel.Button.Caption" gives components Panel and Button and property Caption.
    result.Property = parts.takeLast();
    result.Components = parts;
    // A trailing dot leaves an empty property, so the key is not valid.
    result.Valid = !result.Property.isEmpty();
    return result;
}

} // namespace spotrel
