#!/usr/bin/env python3
"""Generated waters for the convergence of corvane, and what a run makes of them.

    convergence_waters.py write DIR [--samples N] [--seed S] [--level 0|1|2] [--set SET]
        DIR/REFINED.DAT and DIR/PLAIN.DAT: N waters each (default 3000), the same waters
        with the builder's default guesses (log10 of each total, -16 for a total of 0),
        refined ('y') and kept as given ('n'). The kinds are mixed in turn: fresh,
        brackish, sea water, brine, acid mine, alkaline, anoxic, uranyl, U(IV), trace
        metals, open CO2 and possible solids, at 0-100 degrees C. The title names the kind.
        SET (default mixed) chooses the waters: mixed, those above; alkalinity
        (ALK_REFINED.DAT, ALK_PLAIN.DAT), the carbon given as carbonate alkalinity at a
        fixed pH, small to large, beside borate, silicate, phosphate, fulvic and humic
        acids, ammonia and sulfide, and a share of alkalinities below what the other
        species carry (no answer), with a kind of alkalinity and the pH from the charge
        balance; charge (CHARGE_REFINED.DAT, CHARGE_PLAIN.DAT), the kinds of the mixed set
        with the pH from the charge balance (their pH the guess; most balanced near it by
        Na+ or Cl-); all, the three.

    convergence_waters.py solids DIR --components N [--samples M] [--seed S] [--level L] [--db DB]
        DIR/SOLIDS_<N>.DAT: M random waters (default 1000) of N components besides H+ (fixed)
        and water, at least 7 and at most 34, with every solid of the database allowed to
        precipitate (option digit 4 = 1, solids print option 1); components whose species
        would overflow the model's species table are drawn again (DB: the text database,
        default build/db).

    convergence_waters.py count CORVANE FILE... [--db DIR] [--threads T]
        Runs CORVANE on each problem file (the report beside it, FILE.OUT) and tallies, by
        kind: problems, converged, errors by number, the totals estimate of I reported at
        I <= 4, Newton iterations per converged problem and per problem, and the run time.
        From full reports (level 0) also: finite solids left with a negative amount, solids
        not present with a saturation index above 0, and components of the all-solids
        waters whose dissolved and precipitated amounts do not add up to their totals.

    convergence_waters.py compare A.OUT B.OUT
        Two reports of the same problem file, problem by problem, from the end of the last
        solver pass on (iteration lines, phase-change lines and time stamps aside), the rows
        of the listings matched by ID: identical, different only in the mass-balance
        residuals (DIFF FXN) or the order of the rows, different by at most one unit of a
        last printed digit, or different by more (with the largest change of a fixed-point
        value, and how those changes spread); problems reported with the totals estimate of
        I at I <= 4 in A are counted apart, and so are those that converged in one report
        only; problems ending with other finite solids are counted.
"""
import itertools
import math
import os
import random
import re
import subprocess
import sys
import time

# ---------------------------------------------------------------- problem files

H, E = 330, 1
FE2, FE3, S6, S2, U4, U6 = 280, 281, 732, 730, 890, 892
NH4, NO2, NO3 = 490, 491, 492
CO2_GAS = 3301403
CO2_GAS_LOGK = 18.1486  # database log K of CO2(g) at 25 degrees C


def lu(rng, lo, hi):
    """Log-uniform in [lo, hi]."""
    return lo * (hi / lo) ** rng.random()


class Water:
    def __init__(self, kind, rng):
        self.kind = kind
        self.temp = 100.0 * rng.random()
        self.comps = []   # (id, total)
        self.fixed = []   # (id, log K field)
        self.solids = []  # possible solids listed (type 5)
        self.ph = None
        self.pe = None
        self.alkalinity = False  # option 1: the CO3-2 total is carbonate alkalinity (eq/kg / 2)
        self.charge = False      # option 6: the pH from the charge balance (self.ph is its guess)

    def add(self, cid, total):
        self.comps.append((cid, total))

    def fix_ph(self, ph):
        self.ph = ph
        if not self.charge:
            self.fixed.append((H, ph))

    def fix_pe(self, pe):
        self.pe = pe
        self.fixed.append((E, pe))

    def couple(self, species, partner):
        """A redox couple of the database, its partner component with total 0."""
        if partner not in [c for c, _ in self.comps]:
            self.add(partner, 0.0)
        self.fixed.append((species, 0.0))

    def text(self, number, refine, level):
        flag = 'y' if refine else 'n'
        out = ["%s water %d" % (self.kind, number),
               "generated, %s guesses" % ("refined" if refine else "plain"),
               "%5.2f MOLAL  0.000  0.00000E+00" % self.temp,
               "%d 0 1 0 0 %d 0 0 2 %d 0 0 0 " % (int(self.alkalinity), int(self.charge), level),
               "0   0   0"]
        lines = []
        if self.ph is not None:
            lines.append((H, 0.0, -self.ph))
        if self.pe is not None:
            lines.append((E, 0.0, -self.pe))
        for cid, total in self.comps:
            lines.append((cid, total, math.log10(total) if total > 0 else -16.0))
        for cid, total, guess in lines:
            out.append("%7d %10.4E %7.2f %s" % (cid, total, guess, flag))
        out.append("  ")
        if self.fixed:
            out.append("  3 %3d" % len(self.fixed))
            for sid, v in self.fixed:
                out.append("%7d %10.4f %10.4f" % (sid, v, 0.0))
        if self.solids:
            out.append("  5 %3d" % len(self.solids))
            for sid in self.solids:
                out.append("%7d %10.4f %10.4f" % (sid, 0.0, 0.0))
        out.append("  ")
        out.append("  ")
        return "\n".join(out) + "\n"


def major_ions(w, rng, scale=1.0):
    w.add(150, lu(rng, 1e-4, 3e-3) * scale)
    w.add(460, lu(rng, 5e-5, 1.5e-3) * scale)
    w.add(500, lu(rng, 1e-4, 3e-3) * scale)
    w.add(410, lu(rng, 1e-5, 2e-4) * scale)
    w.add(180, lu(rng, 1e-4, 3e-3) * scale)
    w.add(S6, lu(rng, 5e-5, 2e-3) * scale)


def fresh(w, rng):
    w.fix_ph(6.0 + 2.5 * rng.random())
    major_ions(w, rng)
    w.add(140, lu(rng, 3e-4, 6e-3))
    w.add(770, lu(rng, 5e-5, 5e-4))
    w.add(270, lu(rng, 1e-6, 1e-4))


def seawater(w, rng, f):
    w.fix_ph(7.3 + 1.0 * rng.random())
    for cid, c in ((500, 0.469), (460, 0.0528), (150, 0.0103), (410, 0.0102), (800, 9e-5),
                   (180, 0.546), (S6, 0.0282), (130, 8.4e-4), (90, 4.2e-4), (270, 7e-5)):
        w.add(cid, c * f)
    w.add(140, 2e-3 * math.sqrt(f))


def brackish(w, rng):
    seawater(w, rng, lu(rng, 0.02, 0.3))


def sea(w, rng):
    seawater(w, rng, lu(rng, 0.7, 1.1))


def brine(w, rng):
    seawater(w, rng, lu(rng, 1.1, 1.6))


def acid_mine(w, rng):
    w.fix_ph(2.0 + 2.5 * rng.random())
    w.fix_pe(8.0 + 7.0 * rng.random())
    w.add(FE2, lu(rng, 1e-4, 2e-2))
    if rng.random() < 0.5:
        w.add(FE3, lu(rng, 1e-5, 5e-3))
    else:
        w.couple(2802810, FE3)
    w.add(30, lu(rng, 1e-5, 5e-3))
    w.add(S6, lu(rng, 2e-3, 1e-1))
    w.add(150, lu(rng, 1e-4, 5e-3))
    w.add(460, lu(rng, 1e-4, 5e-3))
    w.add(470, lu(rng, 1e-5, 1e-3))
    w.add(231, lu(rng, 1e-6, 1e-4))
    w.add(950, lu(rng, 1e-6, 1e-3))
    w.add(160, lu(rng, 1e-8, 1e-6))
    w.add(540, lu(rng, 1e-7, 1e-5))
    w.add(600, lu(rng, 1e-8, 1e-6))
    w.add(61, lu(rng, 1e-7, 1e-5))
    w.add(180, lu(rng, 1e-4, 2e-3))


def alkaline(w, rng):
    w.fix_ph(9.0 + 2.5 * rng.random())
    w.add(500, lu(rng, 1e-3, 5e-2))
    w.add(140, lu(rng, 1e-3, 5e-2))
    w.add(30, lu(rng, 1e-7, 1e-4))
    w.add(770, lu(rng, 1e-4, 2e-3))
    w.add(270, lu(rng, 1e-5, 5e-4))
    w.add(90, lu(rng, 1e-5, 1e-3))
    w.add(580, lu(rng, 1e-6, 1e-4))
    w.add(180, lu(rng, 1e-4, 1e-2))
    w.add(S6, lu(rng, 1e-4, 5e-3))
    w.add(150, lu(rng, 1e-5, 5e-4))
    w.add(460, lu(rng, 1e-5, 5e-4))


def anoxic(w, rng):
    w.fix_ph(6.0 + 2.0 * rng.random())
    w.fix_pe(-4.0 + 4.0 * rng.random())
    w.add(FE2, lu(rng, 1e-5, 1e-3))
    w.couple(2802810, FE3)
    if rng.random() < 0.5:
        w.add(S6, lu(rng, 1e-4, 5e-3))
        w.couple(7307320, S2)
    else:
        w.add(S2, lu(rng, 1e-6, 1e-3))
        w.couple(7307320, S6)
    if rng.random() < 0.5:
        w.add(NH4, lu(rng, 1e-5, 1e-3))
        w.couple(4904910, NO2)
        if rng.random() < 0.5:
            w.couple(4914920, NO3)
    w.add(470, lu(rng, 1e-6, 1e-4))
    w.add(140, lu(rng, 1e-3, 1e-2))
    w.add(150, lu(rng, 1e-4, 3e-3))
    w.add(460, lu(rng, 1e-4, 2e-3))
    w.add(500, lu(rng, 1e-4, 5e-3))
    w.add(180, lu(rng, 1e-4, 5e-3))


def uranyl(w, rng):
    w.fix_ph(6.0 + 4.0 * rng.random())
    w.add(U6, lu(rng, 1e-9, 1e-5))
    w.add(140, lu(rng, 1e-4, 1e-2))
    w.add(150, lu(rng, 1e-4, 3e-3))
    w.add(500, lu(rng, 1e-4, 5e-3))
    w.add(180, lu(rng, 1e-4, 3e-3))
    if rng.random() < 0.4:
        w.fix_pe(8.0 + 6.0 * rng.random())
        w.couple(8908920, U4)


def uranium4(w, rng):
    w.fix_ph(5.0 + 4.0 * rng.random())
    w.fix_pe(-4.0 + 6.0 * rng.random())
    if rng.random() < 0.5:
        w.add(U4, lu(rng, 1e-10, 1e-7))
    else:
        w.add(U6, lu(rng, 1e-10, 1e-7))
        w.couple(8908920, U4)
    if rng.random() < 0.6:
        w.add(140, lu(rng, 1e-4, 1e-2))
    w.add(500, lu(rng, 1e-4, 5e-3))
    w.add(180, lu(rng, 1e-4, 5e-3))


def trace_metals(w, rng):
    fresh(w, rng)
    for cid, lo, hi in ((231, 1e-8, 1e-5), (950, 1e-8, 1e-5), (600, 1e-10, 1e-7),
                        (160, 1e-10, 1e-7), (540, 1e-9, 1e-6), (20, 1e-11, 1e-8)):
        w.add(cid, lu(rng, lo, hi))
    if rng.random() < 0.5:
        w.add(S2, lu(rng, 1e-6, 1e-4))


def open_co2(w, rng):
    w.fix_ph(5.5 + 3.0 * rng.random())
    logp = -3.5 + 2.0 * rng.random()
    w.fixed.append((CO2_GAS, CO2_GAS_LOGK - logp))
    w.add(140, 0.0)
    w.add(150, lu(rng, 1e-4, 3e-3))
    w.add(460, lu(rng, 5e-5, 1.5e-3))
    w.add(500, lu(rng, 1e-4, 3e-3))
    w.add(180, lu(rng, 1e-4, 3e-3))
    w.add(S6, lu(rng, 5e-5, 2e-3))
    w.solids = [5015000, 5015001, 6015001]


def possible_solids(w, rng):
    w.fix_ph(6.5 + 3.0 * rng.random())
    major_ions(w, rng, scale=3.0)
    w.add(140, lu(rng, 1e-3, 1e-2))
    w.add(770, lu(rng, 1e-4, 1e-3))
    w.add(270, lu(rng, 1e-5, 3e-4))
    w.add(FE3, lu(rng, 1e-7, 1e-5))
    w.add(30, lu(rng, 1e-7, 1e-5))
    w.solids = [5015000, 6015001, 4215000, 8477000, 2028103, 2003000]


KINDS = [("fresh", fresh), ("brackish", brackish), ("sea", sea), ("brine", brine),
         ("acid-mine", acid_mine), ("alkaline", alkaline), ("anoxic", anoxic),
         ("uranyl", uranyl), ("U(IV)", uranium4), ("trace-metals", trace_metals),
         ("open-CO2", open_co2), ("solids", possible_solids)]


# ---------------------------------------------------------------- alkalinity and the charge balance

# Acid-base systems that carry alkalinity, as the database counts it: component, (pK at
# 25 degrees C, enthalpy of the protonation in kJ/mol) from the most to the least
# deprotonated form, and the alkalinity of the most deprotonated form (each proton more
# takes one off). Aluminium is counted from Al(OH)4-.
ACID_BASE = {140: (((10.33, -14.9), (6.35, -9.1)), 2), 90: (((9.24, -13.5),), 1),
             770: (((13.1, -30.0), (9.84, -25.6)), 2),
             580: (((12.35, -14.7), (7.2, -3.6), (2.15, 8.0)), 2), 490: (((9.25, -52.2),), 1),
             730: (((13.9, -50.0), (7.0, -22.0)), 2),
             30: (((5.8, -40.0), (6.8, -60.0), (5.11, -50.0), (4.99, -49.8)), 4)}
# Charge plus reference alkalinity of the components whose totals the analysis fixes: what
# the pH must balance (the carbonate and the acid-base components above count 0 but
# phosphate and ammonium, whose references are PO4-3 at 2 and NH4+ at 0).
CONSERVATIVE = {500: 1, 410: 1, 150: 2, 460: 2, 800: 2, 100: 2, 440: 1, 180: -1, 732: -2, 130: -1,
                270: -1, 492: -1, 580: -1, 490: 1, FE2: 2, 470: 2, 30: 3, FE3: 1}
FULVATE, HUMATE = 991, 992


def water_pkw(temp):
    """pKw of water at temp degrees C (Harned and Owen)."""
    t = temp + 273.15
    return 4470.99 / t - 6.0875 + 0.01706 * t


def alkalinity_of(cid, total, ph, temp):
    """Equivalents of alkalinity of an acid-base component at a pH and temp degrees C (ideal
    solution, van 't Hoff)."""
    steps, top = ACID_BASE[cid]
    h = 10.0 ** -ph
    terms, k = [1.0], 1.0
    for pk, dh in steps:  # successive protonations
        pk_t = pk - dh / (8.314e-3 * math.log(10.0)) * (1.0 / (temp + 273.15) - 1.0 / 298.15)
        k *= h / 10.0 ** -pk_t
        terms.append(k)
    return total * sum((top - n) * x for n, x in enumerate(terms)) / sum(terms)


def estimated_alkalinity(w, ph, carbon=None):
    """Alkalinity of a water at a pH from its acid-base components and water (ideal,
    without complexes); `carbon`, when given, stands for the CO3-2 total."""
    h = 10.0 ** -ph
    alk = 10.0 ** (ph - water_pkw(w.temp)) - h
    for cid, total in w.comps:
        if cid in ACID_BASE and total > 0.0 and not (cid == 140 and carbon is not None):
            alk += alkalinity_of(cid, total, ph, w.temp)
    if carbon:
        alk += alkalinity_of(140, carbon, ph, w.temp)
    return alk


def conservative_charge(w):
    return sum(CONSERVATIVE.get(cid, 0) * t for cid, t in w.comps)


def balance_at(w, ph):
    """Adds Na+ or Cl- so that the water balances near the pH (the totals of the kind
    otherwise kept)."""
    excess = conservative_charge(w) - estimated_alkalinity(w, ph)
    cid = 180 if excess > 0.0 else 500
    comps = dict(w.comps)
    comps[cid] = comps.get(cid, 0.0) + abs(excess)
    if cid not in [c for c, _ in w.comps]:
        w.comps.append((cid, 0.0))
    w.comps = [(c, comps[c]) for c, _ in w.comps]


def as_alkalinity(w, alkalinity):
    """The carbon of the water given as carbonate alkalinity (eq/kg), CO3-2 holding half of it."""
    w.alkalinity = True
    w.comps = [(c, t) for c, t in w.comps if c != 140] + [(140, alkalinity / 2.0)]


def alk_from_carbon(w, rng, lo, hi, short=0.1):
    """The alkalinity of the water at its fixed pH with a carbon total drawn from lo..hi;
    in a share `short` of the waters an alkalinity below what the non-carbonate species
    carry (a water without an answer), else at least a little carbonate alkalinity."""
    carbon = lu(rng, lo, hi)
    non_carbonate = estimated_alkalinity(w, w.ph, carbon=0.0)
    if rng.random() < short and non_carbonate > 0.0:
        return non_carbonate * (0.2 + 0.7 * rng.random())
    alkalinity = estimated_alkalinity(w, w.ph, carbon=carbon)
    # An acid water whose hydrogen ions outweigh its carbonate: a small alkalinity all the
    # same (the titration of a sample is never negative).
    return alkalinity if alkalinity > 0.0 else lu(rng, 1e-6, 2e-5)


def alk_fresh(w, rng):
    fresh(w, rng)
    as_alkalinity(w, alk_from_carbon(w, rng, 3e-4, 6e-3))


def alk_soft(w, rng):
    """Soft, slightly acid water: little alkalinity, most carbon as CO2."""
    w.fix_ph(4.5 + 2.5 * rng.random())
    major_ions(w, rng, scale=0.2)
    w.add(140, 0.0)
    as_alkalinity(w, lu(rng, 1e-6, 2e-4))


def alk_alkaline(w, rng):
    alkaline(w, rng)
    if rng.random() < 0.5:
        w.add(490, lu(rng, 1e-5, 1e-3))
    as_alkalinity(w, alk_from_carbon(w, rng, 1e-4, 5e-2, short=0.15))


def alk_sea(w, rng):
    seawater(w, rng, lu(rng, 0.05, 1.6))
    as_alkalinity(w, alk_from_carbon(w, rng, 3e-4, 3e-3, short=0.05))


def alk_organic(w, rng):
    """Brown water: fulvic and humic acids, little alkalinity."""
    w.fix_ph(4.5 + 3.5 * rng.random())
    major_ions(w, rng, scale=0.3)
    w.add(FULVATE, lu(rng, 1e-6, 1e-4))
    if rng.random() < 0.5:
        w.add(HUMATE, lu(rng, 1e-7, 2e-5))
    for cid, lo, hi in ((FE3, 1e-7, 1e-5), (30, 1e-7, 1e-5), (231, 1e-8, 1e-6)):
        w.add(cid, lu(rng, lo, hi))
    as_alkalinity(w, alk_from_carbon(w, rng, 1e-5, 2e-3))


def alk_nutrient(w, rng):
    """Waste water: phosphate, ammonium, silica, sulfide."""
    w.fix_ph(6.0 + 3.5 * rng.random())
    major_ions(w, rng)
    w.add(580, lu(rng, 1e-6, 1e-3))
    w.add(490, lu(rng, 1e-6, 3e-3))
    w.add(770, lu(rng, 5e-5, 5e-4))
    if rng.random() < 0.5:
        w.add(S2, lu(rng, 1e-6, 1e-3))
    as_alkalinity(w, alk_from_carbon(w, rng, 5e-4, 1e-2))


def alk_anoxic(w, rng):
    anoxic(w, rng)
    as_alkalinity(w, alk_from_carbon(w, rng, 1e-3, 1e-2))


def alk_metals(w, rng):
    trace_metals(w, rng)
    as_alkalinity(w, alk_from_carbon(w, rng, 3e-4, 6e-3))


def alk_uranyl(w, rng):
    uranyl(w, rng)
    as_alkalinity(w, alk_from_carbon(w, rng, 1e-4, 1e-2))


def alk_charge(w, rng):
    """Alkalinity with the pH from the charge balance: no pH balances such a water (the
    alkalinity counts the charge the pH would balance), a refusal."""
    w.charge = True
    fresh(w, rng)
    as_alkalinity(w, max(estimated_alkalinity(w, w.ph), 1e-6))


ALK_KINDS = [("alk-fresh", alk_fresh), ("alk-soft", alk_soft), ("alk-alkaline", alk_alkaline),
             ("alk-sea", alk_sea), ("alk-organic", alk_organic), ("alk-nutrient", alk_nutrient),
             ("alk-anoxic", alk_anoxic), ("alk-metals", alk_metals), ("alk-uranyl", alk_uranyl),
             ("alk-charge", alk_charge)]


def charge_kind(make, balanced):
    """A kind of the mixed set with its pH from the charge balance: the kind's pH is the
    guess; in a share `balanced` of the waters Na+ or Cl- is added so that the balance
    falls near it, the others keep the totals of their kind (their pH is where the
    balance falls)."""
    def made(w, rng):
        w.charge = True
        make(w, rng)
        if rng.random() < balanced:
            balance_at(w, w.ph)
    return made


CHARGE_KINDS = [("cb-" + name, charge_kind(make, 0.0 if name == "acid-mine" else 0.6)) for name, make in KINDS]
SETS = {"mixed": ("", KINDS), "alkalinity": ("ALK_", ALK_KINDS), "charge": ("CHARGE_", CHARGE_KINDS)}


def write_waters(folder, samples, seed, level, which="mixed"):
    prefix, kinds = SETS[which]
    # The mixed set draws from the seed itself, as it always has; the others from their own
    # stream of it.
    rng = random.Random(seed if which == "mixed" else "%s %d" % (which, seed))
    waters = []
    for k in range(samples):
        name, make = kinds[k % len(kinds)]
        w = Water(name, rng)
        make(w, rng)
        waters.append(w)
    for refine, fname in ((True, "REFINED.DAT"), (False, "PLAIN.DAT")):
        with open(os.path.join(folder, prefix + fname), "w", newline="") as f:
            for k, w in enumerate(waters, 1):
                f.write(w.text(k, refine, level))


# Components of the all-solids waters, with the range of their totals (mol/kg); H+ is
# fixed and always present, and so are the first seven.
SOLID_COMPONENTS = [
    (150, 1e-4, 1e-2), (460, 1e-4, 5e-3), (500, 1e-4, 5e-2), (410, 1e-5, 1e-3),
    (180, 1e-4, 5e-2), (S6, 1e-5, 1e-2), (140, 1e-4, 1e-2),
    (770, 1e-5, 1e-3), (270, 1e-6, 3e-4), (FE2, 1e-7, 1e-4), (470, 1e-8, 1e-4),
    (800, 1e-6, 1e-4), (100, 1e-7, 1e-5), (30, 1e-8, 1e-5), (FE3, 1e-9, 1e-5),
    (231, 1e-8, 1e-5), (950, 1e-8, 1e-5), (600, 1e-9, 1e-6), (160, 1e-10, 1e-7),
    (540, 1e-9, 1e-6), (580, 1e-7, 1e-4), (90, 1e-6, 1e-3), (440, 1e-6, 1e-4),
    (130, 1e-6, 1e-4), (61, 1e-8, 1e-6), (20, 1e-11, 1e-8), (U6, 1e-10, 1e-6),
    (380, 1e-7, 1e-5), (220, 1e-9, 1e-6), (700, 1e-9, 1e-6), (NH4, 1e-6, 1e-4),
    (NO3, 1e-6, 1e-3), (762, 1e-9, 1e-7), (60, 1e-9, 1e-7),
]
MAX_SPECIES = 445  # of the model's 450: the problems' species table must hold them all


def database_species(db):
    """Components of each species of the THERMO text database (types 2 to 6)."""
    lines = open(os.path.join(db, "THERMO.DBS")).read().split("\n")
    out, k = [], 0
    while k < len(lines):
        if not lines[k].strip():
            k += 1
            continue
        t = lines[k + 1].split()
        n, pairs, k = int(t[1]), t[2:], k + 2
        while len(pairs) < 2 * n:
            pairs += lines[k].split()
            k += 1
        out.append({int(pairs[2 * p + 1]) for p in range(n)})
    return out


def write_solids(folder, components, samples, seed, level, db):
    """Waters of `components` components besides H+ and water, each drawn so that its
    species fit the model's table."""
    rng = random.Random(seed * 1000 + components)
    species = database_species(db)
    path = os.path.join(folder, "SOLIDS_%d.DAT" % components)
    with open(path, "w", newline="") as f:
        k = 0
        while k < samples:
            chosen = SOLID_COMPONENTS[:7] + rng.sample(SOLID_COMPONENTS[7:], components - 7)
            present = {c for c, _, _ in chosen} | {2, H}
            if components + 2 + sum(1 for c in species if c <= present) > MAX_SPECIES:
                continue
            k += 1
            ph = 5.0 + 5.0 * rng.random()
            temp = 5.0 + 60.0 * rng.random()
            out = ["solids%d water %d" % (components, k),
                   "%d components, every solid allowed" % components,
                   "%5.2f MOLAL  0.000  0.00000E+00" % temp,
                   "0 0 1 1 2 0 0 0 2 %d 0 0 0 " % level,
                   "0   0   0",
                   "%7d %10.4E %7.2f y" % (H, 0.0, -ph)]
            for cid, lo, hi in chosen:
                t = lu(rng, lo, hi)
                out.append("%7d %10.4E %7.2f y" % (cid, t, math.log10(t)))
            out += ["  ", "  3   1", "%7d %10.4f %10.4f" % (H, ph, 0.0), "  ", "  "]
            f.write("\n".join(out) + "\n")
    return path


# ---------------------------------------------------------------- reports

PROBLEM_START = re.compile(r"PART 1 of OUTPUT FILE")
ERROR = re.compile(r"ERROR CODE:\s+E-[A-Z]*\s*(\d+)")
IONIC = re.compile(r"EQUILIBRIUM IONIC STRENGTH \(m\) =\s+(\S+)")
ITER_LINE = re.compile(r"^ {5}[ \d]{2}\d {3}\S")
STAMP = re.compile(r"PC CORVANE .*DATE OF|TIME ID NUMBER:|DATE ID NUMBER:")
ESTIMATE = "(ESTIMATE FROM THE TOTALS"


def problems(report_path):
    """The report of each problem: (title, lines)."""
    with open(report_path, encoding="latin-1") as f:
        text = f.read().replace("\r", "")
    chunks = []
    current = None
    for line in text.split("\n"):
        if PROBLEM_START.search(line):
            current = []
            chunks.append(current)
        if current is not None:
            current.append(line)
    out = []
    for lines in chunks:
        title = ""
        for line in lines[1:8]:
            if line.startswith("0") and " water " in line:
                title = line[1:].strip()
                break
        out.append((title, lines))
    return out


def summary(lines):
    """error number (0 converged), ionic strength, estimate line, iterations."""
    err, ionic, estimate, iters = 0, None, False, 0
    for line in lines:
        m = ERROR.search(line)
        if m and err == 0:
            err = int(m.group(1))
        m = IONIC.search(line)
        if m:
            ionic = float(m.group(1))
        if ESTIMATE in line:
            estimate = True
        if ITER_LINE.match(line):
            iters = max(iters, int(line[5:8]) + 1)
    return err, ionic, estimate, iters


def final_solids(lines):
    """From the last listing of the solids of a full report: the amounts of the finite
    solids present and the saturation indices (log10 of CALC MOL) of the undersaturated
    ones; None when the report lists none."""
    last_iv = last_v = None
    for k, line in enumerate(lines):
        if "Type IV - FINITE SOLIDS (present at equilibrium)" in line:
            last_iv = k
        elif "Type V - UNDERSATURATED SOLIDS" in line:
            last_v = k
    if last_v is None and last_iv is None:
        return None
    start = last_v
    if last_iv is not None and (last_v is None or
                                (last_iv < last_v and not any("PART" in x for x in lines[last_iv:last_v]))):
        start = last_iv
    amounts, indices, block = [], [], "IV" if start == last_iv else "V"
    for line in lines[start + 1:]:
        if "Type V - UNDERSATURATED SOLIDS" in line:
            block = "V"
            continue
        if "Type VI" in line or "PART" in line:
            break
        t = line.split()
        if len(t) >= 4 and t[0].isdigit() and t[0] != "0":
            (amounts if block == "IV" else indices).append(float(t[2]) if block == "IV" else float(t[3]))
    return amounts, indices


def mass_balance_errors(lines):
    """Components of the last mass distribution of a report whose dissolved, sorbed and
    precipitated amounts do not add up to the total of the last component table (within
    the rounding of the four printed digits)."""
    totals, errors, table = {}, 0, False
    for line in final_part(lines):
        t = line.split()
        if "ANAL MOL" in line and "DIFF FXN" in line:
            table = True
            continue
        if table and len(t) >= 3 and t[0].isdigit():
            totals[int(t[0])] = float(t[2])
            continue
        table = False
        if len(t) == 8 and t[0].isdigit() and int(t[0]) in totals and int(t[0]) not in (1, 2, 330) and "E" in t[2]:
            parts = float(t[2]) + float(t[4]) + float(t[6])
            total = totals[int(t[0])]
            if abs(parts - total) > 2e-3 * max(abs(total), abs(parts)) + 1e-300:
                errors += 1
    return errors


SPECIES_LINE = re.compile(r"^ *(\d+)  .{12} +(-?\d\.\d+E[-+]\d+)")
ALKALINITY_OPTION = "Carbonate concentration represents carbonate alkalinity."
CHARGE_OPTION = "pH computed from the charge balance."
SPECIATED_BALANCE = re.compile(r"PERCENT DIFFERENCE = +(\S+)")


def alkalinity_factors(db):
    """Equivalents of alkalinity per mole of each species, as the model counts them: the
    carbonate part of the THERMO records (2 for CO3-2 itself) and the factors of ALK.DBS."""
    factors = {140: 2.0}
    lines = open(os.path.join(db, "THERMO.DBS")).read().split("\n")
    k = 0
    while k + 1 < len(lines):
        if not lines[k].strip():
            k += 1
            continue
        sid, t = int(lines[k][:7]), lines[k + 1].split()
        if abs(float(t[0])) > 0.0:
            factors[sid] = factors.get(sid, 0.0) + float(t[0])
        n, pairs, k = int(t[1]), t[2:], k + 2
        while len(pairs) < 2 * n:
            pairs += lines[k].split()
            k += 1
    for line in open(os.path.join(db, "ALK.DBS")):
        if line.strip() and int(line[:7]) != 0:
            sid = int(line[:7])
            factors[sid] = factors.get(sid, 0.0) + float(line[8:13])
    return factors


def dissolved_species(lines):
    """(ID, mol/kg) of the dissolved species of the last species listing."""
    out, block = [], False
    for line in final_part(lines):
        if "Type I - COMPONENTS AS SPECIES" in line or "Type II - OTHER SPECIES" in line:
            block = True
            continue
        if "Type III" in line or "Type IV" in line or "Type V" in line or "PART" in line:
            block = False
        m = SPECIES_LINE.match(line) if block else None
        if m:
            out.append((int(m.group(1)), float(m.group(2))))
    return out


def alkalinity_off(lines, factors):
    """For a water whose carbon is given as alkalinity: True when the alkalinity of its
    final species (four printed digits) differs from the given one."""
    given = None
    for line in lines:
        t = line.split()
        if len(t) == 5 and t[0] == "140" and t[1] == "CO3-2":
            given = 2.0 * float(t[4])
            break
    terms = [factors.get(sid, 0.0) * c for sid, c in dissolved_species(lines)]
    if given is None or not terms:
        return False
    return abs(sum(terms) - given) > 2e-3 * sum(abs(x) for x in terms)


def charge_off(lines):
    """For a water with the pH from the charge balance: True when its speciated charge
    balance does not close (above 0.02 percent)."""
    found = [float(m.group(1)) for m in map(SPECIATED_BALANCE.search, final_part(lines)) if m]
    return bool(found) and found[-1] > 0.02


ALKALINITY_OUT_OF_REACH = 15  # corvane's error: the alkalinity is below what the other species carry
TITLE = re.compile(r"^\S.* water \d+$")


def problem_texts(path):
    """The problems of a generated file by title: their lines."""
    lines = open(path).read().split("\n")
    starts = [k for k, x in enumerate(lines) if TITLE.match(x) and k + 1 < len(lines) and
              lines[k + 1].startswith("generated")] + [len(lines)]
    return {lines[a]: lines[a:b] for a, b in zip(starts, starts[1:])}


def confirm_refusals(corvane, path, titles, db, factors):
    """How many of the refused alkalinity waters are refused rightly: the same water with
    its carbon as a total of 1e-12 mol/kg, at its pH, whose species carry more alkalinity
    than was given."""
    texts = problem_texts(path)
    given, out = {}, []
    for title in titles:
        lines = list(texts[title])
        lines[3] = "0" + lines[3][1:]  # option 1: the CO3-2 total is total carbon
        for k, x in enumerate(lines):
            t = x.split()
            if len(t) == 4 and t[0] == "140":
                given[title] = 2.0 * float(t[1])
                lines[k] = "%7d %10.4E %7.2f %s" % (140, 1e-12, -12.0, t[3])
        out.append("\n".join(lines))
    check = os.path.splitext(path)[0] + ".NOCARBON.DAT"
    with open(check, "w", newline="") as f:
        f.write("\n".join(out) + "\n")
    report = os.path.splitext(check)[0] + ".OUT"
    cmd = [corvane, check, report, "--quiet"] + (["--db", db] if db else [])
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    confirmed = 0
    for title, lines in problems(report):
        if summary(lines)[0] == 0 and title in given:
            carried = sum(factors.get(sid, 0.0) * c for sid, c in dissolved_species(lines))
            confirmed += carried > given[title]
    return confirmed


def kind_of(title):
    return title.split(" water ")[0] if " water " in title else "?"


COUNTS = ("n", "ok", "low_estimate", "iters", "all_iters", "solids_listed", "negative", "over", "mass_errors",
          "alk_off", "charge_off")
EMPTY = dict({key: 0 for key in COUNTS}, errors={})
SI_ZERO = 0.0015  # the listing prints log10 of 10^SI to three decimals


def count(corvane, files, db, threads):
    factors = alkalinity_factors(db or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "db"))
    for path in files:
        report = os.path.splitext(path)[0] + ".OUT"
        cmd = [corvane, path, report, "--quiet", "--threads", str(threads)]
        if db:
            cmd += ["--db", db]
        t0 = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        seconds = time.perf_counter() - t0
        tally = {}
        refused = []  # titles of the alkalinity waters refused as below their non-carbonate alkalinity
        for title, lines in problems(report):
            err, ionic, estimate, iters = summary(lines)
            if err == ALKALINITY_OUT_OF_REACH:
                refused.append(title)
            t = tally.setdefault(kind_of(title), dict(EMPTY, errors={}))
            t["n"] += 1
            t["all_iters"] += iters
            if err == 0:
                t["ok"] += 1
                t["iters"] += iters
                if estimate and ionic is not None and ionic <= 4.0:
                    t["low_estimate"] += 1
                if re.match(r"solids\d", title):  # no fixed species but H+ and water
                    t["mass_errors"] += mass_balance_errors(lines)
                options = " ".join(itertools.takewhile(lambda x: "PART 2 of" not in x, lines))
                if ALKALINITY_OPTION in options and alkalinity_off(lines, factors):
                    t["alk_off"] += 1
                if CHARGE_OPTION in options and charge_off(lines):
                    t["charge_off"] += 1
                solids = final_solids(lines)
                if solids is not None:
                    amounts, indices = solids
                    t["solids_listed"] += 1
                    t["negative"] += sum(1 for a in amounts if a < 0.0)
                    t["over"] += sum(1 for si in indices if si > SI_ZERO)
            else:
                t["errors"][err] = t["errors"].get(err, 0) + 1
        total = dict(EMPTY)
        total["errors"] = {}
        print("%s: %.2f s" % (path, seconds))
        listed = sum(t["solids_listed"] for t in tally.values())
        if listed:
            print("  full listings of the solids at the end: %d; negative amounts of solids present: %d; "
                  "solids not present with SI above 0: %d; components of the all-solids waters whose amounts "
                  "do not add up to the total: %d" % (listed, sum(t["negative"] for t in tally.values()),
                                 sum(t["over"] for t in tally.values()),
                                 sum(t["mass_errors"] for t in tally.values())))
        if refused:
            confirmed = confirm_refusals(corvane, path, refused, db, factors)
            print("  refused as below the alkalinity of the species other than carbonate: %d, of which the "
                  "same water without carbon has more alkalinity than is given: %d" % (len(refused), confirmed))
        off = [sum(t[key] for t in tally.values()) for key in ("alk_off", "charge_off")]
        if any(off):
            print("  converged, but the alkalinity of the species is not the given one: %d; the speciated "
                  "charge balance of a pH from it does not close: %d" % tuple(off))
        print("  %-13s %6s %6s  %-24s %9s %9s %9s" % ("kind", "waters", "conv", "errors (number: count)",
                                                      "est. I<=4", "iter/conv", "iter/all"))
        for kind in sorted(tally):
            t = tally[kind]
            for key in COUNTS:
                total[key] += t[key]
            for e, c in t["errors"].items():
                total["errors"][e] = total["errors"].get(e, 0) + c
            show(kind, t)
        show("all", total)


def show(kind, t):
    errs = " ".join("%d:%d" % (e, c) for e, c in sorted(t["errors"].items())) or "-"
    per = t["iters"] / t["ok"] if t["ok"] else 0.0
    print("  %-13s %6d %6d  %-24s %9d %9.1f %9.1f" % (kind, t["n"], t["ok"], errs, t["low_estimate"], per,
                                                      t["all_iters"] / t["n"]))


def final_part(lines):
    """The report of a problem from the end of its last solver pass: the results, whatever
    the passes and iterations that led there."""
    last = 0
    for k, line in enumerate(lines):
        if "PARAMETERS OF THE COMPONENT MOST OUT OF BALANCE" in line:
            last = k
    return lines[last:]


def normalised(lines, mask_residuals):
    out = []
    in_balance_table = False
    for line in final_part(lines):
        if "  ITERATIONS= " in line:
            continue
        if STAMP.search(line) or ITER_LINE.match(line):
            continue
        if "DIFF FXN" in line and "ANAL MOL" in line:
            in_balance_table = True
        elif in_balance_table and not line.strip():
            in_balance_table = False
        if mask_residuals and in_balance_table and line.strip() and "DIFF FXN" not in line:
            line = line.rsplit(None, 1)[0]
        out.append(line)
    return out


BLOCK_HEADS = ("ANAL MOL", "Type ", "PART ")
BOUND = re.compile(r"PERCENT BOUND IN SPECIES #\s*(\d+)")
GROUP = re.compile(r"^\+\S+\s*$")


def paired_rows(a, b):
    """The lines of two normalised reports in pairs of token lists: the rows of the
    listings by their block and ID, the shares of a component in its species by the
    component and the species (the phase changes may leave components, species and solids
    in another order), the other lines in turn. Also whether both have the same rows."""
    def split(lines):
        keyed, other, block, group = {}, [], 0, ""
        for line in lines:
            t = line.split()
            if any(h in line for h in BLOCK_HEADS):
                block += 1
            bound = BOUND.search(line)
            if GROUP.match(line):
                group = line.strip()
                other.append(t)
            elif bound:
                keyed[(block, group, bound.group(1), 0)] = t
            elif len(t) >= 3 and t[0].isdigit() and t[0] != "0" and not t[1][0].isdigit():
                n = 0
                while (block, "", t[0], n) in keyed:
                    n += 1
                keyed[(block, "", t[0], n)] = t
            else:
                other.append(t)
        return keyed, other
    ka, oa = split(a)
    kb, ob = split(b)
    pairs = [(ka[k], kb[k]) for k in ka if k in kb]
    # The component headings of the shares come in the order of the components: as sets.
    pairs += list(zip(sorted(oa), sorted(ob)))
    return pairs, set(ka) == set(kb) and len(oa) == len(ob)


def largest_log_change(pairs, decimals=None):
    """The largest change of a fixed-point value (log activities, log concentrations,
    saturation indices, shares) between the rows of two reports; with `decimals`, of those
    printed with that many decimals only (5: the log activities)."""
    worst = 0.0
    for ta, tb in pairs:
        if len(ta) != len(tb):
            continue
        for x, y in zip(ta, tb):
            if x == y or "E" in x or "." not in x:
                continue
            if decimals is not None and len(x.split(".")[1]) != decimals:
                continue
            try:
                worst = max(worst, abs(float(x) - float(y)))
            except ValueError:
                pass
    return worst


def last_digit_only(pairs):
    """True when every differing number of two reports differs by at most one unit of its
    last printed digit (rows of the same shape)."""
    for ta, tb in pairs:
        if ta == tb:
            continue
        if len(ta) != len(tb):
            return False
        for x, y in zip(ta, tb):
            if x == y:
                continue
            try:
                fx, fy = float(x), float(y)
            except ValueError:
                return False
            mantissa = x.upper().split("E")[0]
            decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
            unit = 10.0 ** -decimals
            if "E" in x.upper():
                unit *= 10.0 ** int(x.upper().split("E")[1])
            if abs(fx - fy) > 1.01 * unit:
                return False
    return True


def finite_solids(lines):
    """The IDs of the finite solids of the last listing of a full report."""
    ids, block = set(), False
    for line in final_part(lines):
        if "Type IV - FINITE SOLIDS" in line:
            block, ids = True, set()
        elif "Type V" in line or "Type VI" in line or "PART" in line:
            block = False
        elif block and line.split() and line.split()[0].isdigit() and line.split()[0] != "0":
            ids.add(line.split()[0])
    return ids


CHANGE_EDGES = (1e-5, 2e-5, 5e-5, 1e-4, 2e-4, 5e-4, 1e-3)


def compare(report_a, report_b):
    pa, pb = problems(report_a), problems(report_b)
    if len(pa) != len(pb):
        print("different numbers of problems: %d and %d" % (len(pa), len(pb)))
    same = residuals = last_digit = changed = only_a = only_b = neither = estimated = other_solids = 0
    worst = 0.0
    spread = [0] * (len(CHANGE_EDGES) + 1)
    examples = []
    for (title, la), (_, lb) in zip(pa, pb):
        ea, eb = summary(la)[0], summary(lb)[0]
        if ea and eb:
            neither += 1
            continue
        if ea or eb:
            if eb:
                only_a += 1
            else:
                only_b += 1
            continue
        _, ionic, estimate, _ = summary(la)
        if estimate and ionic is not None and ionic <= 4.0:
            estimated += 1
            continue
        if finite_solids(la) != finite_solids(lb):
            other_solids += 1
        pairs, same_rows = paired_rows(normalised(la, True), normalised(lb, True))
        if normalised(la, False) == normalised(lb, False):
            same += 1
        elif same_rows and all(x == y for x, y in pairs):
            residuals += 1
        elif same_rows and last_digit_only(pairs):
            last_digit += 1
        else:
            changed += 1
            d = largest_log_change(pairs)
            worst = max(worst, d)
            spread[sum(1 for e in CHANGE_EDGES if largest_log_change(pairs, 5) > e)] += 1
            if len(examples) < 10:
                examples.append("%s (%.5f)" % (title, d))
    print("converged in both: %d with the totals estimate of I below I = 4 in the first; of the others "
          "%d identical, %d differ only in the residuals (DIFF FXN) or the order of their listings, %d also "
          "by one unit of a last printed digit, %d by more (largest change of a log value %.5f)"
          % (estimated, same, residuals, last_digit, changed, worst))
    if changed:
        print("  of those, the largest change of a log activity: " + ", ".join(
            "%s %d" % (("<= %g" % e) if k < len(CHANGE_EDGES) else "more", n)
            for k, (e, n) in enumerate(zip(CHANGE_EDGES + (None,), spread))))
    print("converged only in the first: %d, only in the second: %d, in neither: %d; with other finite "
          "solids at the end: %d" % (only_a, only_b, neither, other_solids))
    for e in examples:
        print("  differs: " + e)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    args = argv[2:]

    def option(name, default, kind=int):
        if name in args:
            i = args.index(name)
            v = kind(args[i + 1])
            del args[i:i + 2]
            return v
        return default

    if argv[1] == "write":
        samples, seed, level = option("--samples", 3000), option("--seed", 1), option("--level", 0)
        which = option("--set", "mixed", str)
        os.makedirs(args[0], exist_ok=True)
        for name in (SETS if which == "all" else [which]):
            write_waters(args[0], samples, seed, level, name)
    elif argv[1] == "solids":
        n = option("--components", 20)
        samples, seed, level = option("--samples", 1000), option("--seed", 1), option("--level", 2)
        db = option("--db", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "db"), str)
        os.makedirs(args[0], exist_ok=True)
        write_solids(args[0], n, samples, seed, level, db)
    elif argv[1] == "count":
        db, threads = option("--db", "", str), option("--threads", 1)
        count(args[0], args[1:], db, threads)
    elif argv[1] == "compare":
        compare(args[0], args[1])
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
