// Narrow string literals in the sources are UTF-8 (the Italian texts carry accents), and wx
// turns a narrow string into text through the C library's character type. Under a locale
// whose character set is not UTF-8 (LANG=C, or no LANG at all) those texts would come out
// empty. This makes the character type UTF-8 whatever the user's locale, leaving numbers,
// dates and collation as they are.
#pragma once

// Call once at start, after the toolkit has applied the user's locale.
void UseUtf8ForNarrowText();
