#pragma once

// Rewriting of texts (separators, blanks, line-end characters) and the splitters with which the
// line-oriented readers take their lines apart. Items are counted from 1; "trimmed" means without
// blanks and control characters at both ends.

#include <QString>

#include <cstdint>

// ---- Separator and text rewriting ----

// Every "," replaced by "." (two names, one result).
QString replace_comma_by_point(const QString& text);
QString replace_commas_by_periods(const QString& text);

// When the text is a number, its first "." becomes windows_decimalseparator.
void change_number_format_us_to_local(QString& text);
// The first windows_decimalseparator becomes "."; the text changes only when that gives a number.
void change_number_format_local_to_us(QString& text);

QString remove_commas(const QString& text);
// Every run of blanks reduced to one blank.
QString remove_double_blanks(const QString& text);
QString replace_blanks_by_underscores(const QString& text);

// Beware the names: strip_carriage_returns removes line feeds (character 10) and strip_line_feeds
// removes carriage returns (character 13).
QString strip_carriage_returns(const QString& text);
QString strip_line_feeds(const QString& text);
QString strip_curly_brackets(const QString& text);

// A JSON string value without its first and last character (the quotes); nothing is unescaped.
QString json_string_to_text(const QString& text);

// Whether the text, in lower case, contains "yes", "ja" or "1" anywhere.
bool yesno(const QString& text);

// ---- Splitters ----
// n <= 1 gives the first item; a missing item is empty; the last item is everything after the last
// separator. Empty items count, except in the blank-separated forms, where a run of blanks (and in
// item_from_string also of tabs) separates like one blank.

QString item_from_string_comma(const QString& text, int32_t n);
QString item_from_string_semicolon(const QString& text, int32_t n);
QString item_from_string_slash(const QString& text, int32_t n);
QString item_from_string_tab(const QString& text, int32_t n);
// The separator may be any text; an empty separator leaves the whole text as the only item.
QString item_from_string_user_separator(const QString& text, const QString& separator, int32_t n);
QString item_from_string_blank(const QString& text, int32_t n);
// Separated by the first blank, or by a tab when the remaining text holds no blank.
QString item_from_string(const QString& text, int32_t n);

// Everything after the n-th ","; empty when n <= 0 or the text holds fewer than n commas.
QString remaining_string_after_comma(const QString& text, int32_t n);

int32_t number_of_tabs(const QString& text);
int32_t number_of_commas(const QString& text);
int32_t number_of_slashes(const QString& text);
int32_t number_of_blanks(const QString& text);
int32_t number_of_semicolons(const QString& text);

// Everything before the last "(", trimmed; empty without "(" ("scale(spectrum(1))" gives
// "scale(spectrum").
QString object_from_function_string(const QString& text);
// Between the last "(" and the first ")" after it, trimmed; empty when either is missing.
QString argument_from_function_string(const QString& text);
