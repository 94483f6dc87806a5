#!/usr/bin/env python3
"""Writes sharedviews/res/data/cambi.tsv, the currencies of the shared model database.

One row per national currency of ISO 4217, from Debian's iso-codes data and its Italian
translations (package iso-codes): Stato is the Italian name of the country whose two-letter
code begins the currency code, Simbolo the code, Descrizione the currency's Italian name.
Supranational codes (those whose first two letters name no country: XAF, XDR, XAU ...) and
the euro are left out. Valore stays empty (no reference rate is shipped); Aggiornabile is 1.

Run again after an iso-codes update: python3 scripts/mkcambi.py
"""
import gettext
import json
import pathlib

ISO = pathlib.Path("/usr/share/iso-codes/json")
OUT = pathlib.Path(__file__).resolve().parent.parent / "sharedviews/res/data/cambi.tsv"
WIDTH = 50  # Stato and Descrizione are texts of 50 characters


def italian(domain):
    return gettext.translation(domain, localedir="/usr/share/locale", languages=["it"]).gettext


def main():
    countries = {c["alpha_2"]: c for c in json.loads((ISO / "iso_3166-1.json").read_text())["3166-1"]}
    currencies = json.loads((ISO / "iso_4217.json").read_text())["4217"]
    country_it, currency_it = italian("iso_3166-1"), italian("iso_4217")
    rows = []
    for currency in currencies:
        code = currency["alpha_3"]
        country = countries.get(code[:2])
        if code == "EUR" or country is None:
            continue
        name = country_it(country["name"])
        rows.append((name[:WIDTH], code, currency_it(currency["name"])[:WIDTH]))
    rows.sort()
    with OUT.open("w", encoding="utf-8", newline="\n") as f:
        f.write("Stato\tSimbolo\tDescrizione\tValore\tAggiornabile\n")
        for stato, simbolo, descrizione in rows:
            f.write(f"{stato}\t{simbolo}\t{descrizione}\t\t1\n")


if __name__ == "__main__":
    main()
