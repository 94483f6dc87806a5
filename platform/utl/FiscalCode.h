// The parts of an Italian fiscal code (codice fiscale) and the check digit of an Italian
// VAT number (partita IVA), by their published rules.
//
// Names are read letter by letter: accented letters count as their plain letter
// (Niccolò as NICCOLO), apostrophes, blanks, hyphens and other signs are skipped
// (D'Amico as DAMICO), lower case counts as upper case. A, E, I, O, U are vowels, every
// other letter (J, K, W, X, Y too) a consonant.
#pragma once

#include "win/oledate.h"

#include <wx/string.h>

// Three letters for a surname (surname true) or a first name (false): the consonants,
// then the vowels, then "X" up to three. A first name with four or more consonants
// gives its 1st, 3rd and 4th consonant.
wxString GetCodFiscNome(const wxString& text, bool surname);

// Five characters for the birth date and sex: two-digit year, month letter (A B C D E H L
// M P R S T), day, plus 40 for a woman. "" for a date that is not valid.
wxString GetCodFiscData(const COleDateTime& birthDate, bool male);

// The birth date and sex a fiscal code holds in its characters 7 to 11 (code11: at least the
// first eleven characters): two-digit year, month letter (either case), day (plus 40 for a
// woman). The year is 2000 plus the digits unless that lies after currentYear, then 1900 plus
// them. False, and the outputs untouched, when the characters give no valid date.
bool ReadCodFiscData(const wxString& code11, int currentYear, COleDateTime& birthDate, bool& male);

// The check letter of the first 15 characters of a fiscal code (letters in either case,
// digits, also the letters that replace digits in homocode codes); "" when the text is
// shorter or holds another character.
wxString GetCodFiscCheck(const wxString& first15);

// The check digit of the first 10 digits of a VAT number; "" when the text is shorter or
// they are not all digits.
wxString GetPartIvaCheck(const wxString& first10);
