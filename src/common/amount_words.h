#pragma once

#include <QString>

struct AppContext;

// An amount of money in words for printed documents. Companies below 8001 group the digits the
// Indian way (thousand, lakh, crore, arab), the others the international way (thousand, million,
// billion, trillion); companies 8001 to 8009 write upper-case Portuguese, the others English, or
// French when the user's language is French.

enum class WordsLanguage { English, French, Portuguese };

struct WordsForm {
  bool indian = true;
  WordsLanguage language = WordsLanguage::English;
};

// The form a company and language call for.
WordsForm words_form(int company_number, const QString& language_name);

// The words of the amount in that form, with the currency names and closing word when
// use_names is set; "NIL" when nothing is written; a negative amount is the minus word ("Minus",
// "Moins", "MENOS") and the words of its size. Throws std::out_of_range for amounts the form has
// no words for (beyond its largest group: 10^12 Indian, 10^15 international, either sign) and
// std::invalid_argument for NaN and infinities.
QString amount_in_words(double amount, const WordsForm& form, bool use_names, const QString& note_name,
                        const QString& coin_name);

// The same for the signed-in company. With use_names and an empty note name, the company row's
// NOTE_NAME and COIN_NAME are used (blank: "Rupees" and "Paisa") and handed back to the caller.
QString AMOUNT_IN_WORDS(AppContext& ctx, double amount, bool use_names, QString& note_name, QString& coin_name);
QString AMOUNT_IN_WORDS(AppContext& ctx, double amount, bool use_names = false);
