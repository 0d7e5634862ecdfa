#!/usr/bin/env python3
"""Writes data/CorrectionsTT.dat, the TAI - UTC table used for Delta T from 1977 on.

Each record is 16 bytes, little-endian: the decimal year from which the value applies (f64) and
TAI - UTC in seconds (f64). The decimal year of a date is counted as the program counts it:
1900 + (JD - 2415020) / 365.25, JD being the Julian day of 0 h UTC of the date.

Source of the values: the leap seconds announced by the IERS (Bulletin C); TAI - UTC has been
37 s since 2017-01-01. Add a row here when a new leap second is announced.
"""
import pathlib
import struct

# (year, month, day) from which TAI - UTC takes the value, seconds.
LEAP_SECONDS = [
    ((1972, 1, 1), 10), ((1972, 7, 1), 11), ((1973, 1, 1), 12), ((1974, 1, 1), 13),
    ((1975, 1, 1), 14), ((1976, 1, 1), 15), ((1977, 1, 1), 16), ((1978, 1, 1), 17),
    ((1979, 1, 1), 18), ((1980, 1, 1), 19), ((1981, 7, 1), 20), ((1982, 7, 1), 21),
    ((1983, 7, 1), 22), ((1985, 7, 1), 23), ((1988, 1, 1), 24), ((1990, 1, 1), 25),
    ((1991, 1, 1), 26), ((1992, 7, 1), 27), ((1993, 7, 1), 28), ((1994, 7, 1), 29),
    ((1996, 1, 1), 30), ((1997, 7, 1), 31), ((1999, 1, 1), 32), ((2006, 1, 1), 33),
    ((2009, 1, 1), 34), ((2012, 7, 1), 35), ((2015, 7, 1), 36), ((2017, 1, 1), 37),
]


def julian_day(year, month, day):
    """Julian day of 0 h of a Gregorian date."""
    if month <= 2:
        year -= 1
        month += 12
    a = year // 100
    b = 2 - a + a // 4
    return int(365.25 * (year + 4716)) + int(30.6001 * (month + 1)) + day + b - 1524.5


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "CorrectionsTT.dat"
    with open(out, "wb") as f:
        for (y, m, d), seconds in LEAP_SECONDS:
            decimal_year = 1900.0 + (julian_day(y, m, d) - 2415020.0) / 365.25
            f.write(struct.pack("<dd", decimal_year, float(seconds)))
    print(f"{out}: {len(LEAP_SECONDS)} records")


if __name__ == "__main__":
    main()
