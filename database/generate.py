#!/usr/bin/env python3
"""Build the installation database files from the wateq4f.dat compilation.

Usage (from the project root):

    python3 database/generate.py --source ../shared/data/wateq4f.dat --out database

The humic-acid constants are read from humic-sites.dat beside the source
(--humic to name another file).

The source is a public-domain compilation of aqueous thermodynamic data in
PHREEQC input syntax.  Only its numbers and reactions are taken over; every
reaction is rewritten into our component basis (one component per oxidation
state, see COMPONENTS below) and written in the fixed-column layouts that
packdb, corvane and briskel read:

    THERMO.DBS   five sections: aqueous / (empty) / (empty) / possible solids /
                 redox couples and gases, each ended by an ID-0 record
    TYPE6.DBS    every mineral, one section
    COMP.DBS     the component catalogue
    COMPLIG.DBS  composite-ligand species: natural organic matter (DOM) from
                 humic-sites.dat, see NATURAL ORGANIC MATTER below
    GASES.DBS    gases;  REDOX.DBS  redox couples
    ALK.DBS      non-carbonate alkalinity factors
    ANALYT.DBS   analytic log K expressions: minerals / everything else
    ERROR.DBS    texts of the model's error messages
    HFODLM.ADS   auxiliary adsorption file: hydrous ferric oxide, diffuse layer
    IDLIST.TXT   every ID and what it is
    NOTES.txt    counts, and what was left out and why

The run is deterministic (sorted output, no dates), so a fresh run over the
same source reproduces the files byte for byte.  Whatever cannot be written
in our layouts is left out and listed on standard output and in NOTES.txt.
"""

import argparse
import math
import os
import re
import sys

KJ_PER_KCAL = 4.184
R_KCAL = 0.00198719          # gas constant used by the model, kcal/(mol K)
LN10 = 2.302585
T_REF = 298.15               # reference temperature of the source's constants
T_MODEL_25 = 298.16          # 25 C as the model evaluates an expression (t + 273.16)

# --------------------------------------------------------------------------
# Components: ID, 8-character name, the source species it stands for.
# Components 145/146 are composite ligands with no source species.
# --------------------------------------------------------------------------
COMPONENTS = [
    (1, 'E-1', 'e-'), (2, 'H2O', 'H2O'), (20, 'Ag+1', 'Ag+'),
    (30, 'Al+3', 'Al+3'), (60, 'H3AsO3', 'H3AsO3'), (61, 'H3AsO4', 'H3AsO4'),
    (90, 'H3BO3', 'H3BO3'), (100, 'Ba+2', 'Ba+2'), (130, 'Br-1', 'Br-'),
    (140, 'CO3-2', 'CO3-2'), (141, 'CH4', 'CH4'), (145, 'DOM', None),
    (146, 'CLIG2', None), (150, 'Ca+2', 'Ca+2'), (160, 'Cd+2', 'Cd+2'),
    (180, 'Cl-1', 'Cl-'), (220, 'Cs+1', 'Cs+'), (230, 'Cu+1', 'Cu+'),
    (231, 'Cu+2', 'Cu+2'), (270, 'F-1', 'F-'), (280, 'Fe+2', 'Fe+2'),
    (281, 'Fe+3', 'Fe+3'), (330, 'H+1', 'H+'), (380, 'I-1', 'I-'),
    (410, 'K+1', 'K+'), (440, 'Li+1', 'Li+'), (460, 'Mg+2', 'Mg+2'),
    (470, 'Mn+2', 'Mn+2'), (471, 'Mn+3', 'Mn+3'), (490, 'NH4+1', 'NH4+'),
    (491, 'NO2-1', 'NO2-'), (492, 'NO3-1', 'NO3-'), (500, 'Na+1', 'Na+'),
    (540, 'Ni+2', 'Ni+2'), (580, 'PO4-3', 'PO4-3'), (600, 'Pb+2', 'Pb+2'),
    (700, 'Rb+1', 'Rb+'), (730, 'HS-1', 'HS-'), (732, 'SO4-2', 'SO4-2'),
    (760, 'HSe-1', 'HSe-'), (761, 'HSeO3-1', 'HSeO3-'),
    (762, 'SeO4-2', 'SeO4-2'), (770, 'H4SiO4', 'H4SiO4'),
    (800, 'Sr+2', 'Sr+2'), (890, 'U+4', 'U+4'), (892, 'UO2+2', 'UO2+2'),
    (950, 'Zn+2', 'Zn+2'), (991, 'Fulvate', 'Fulvate-2'),
    (992, 'Humate', 'Humate-2'),
]
ADS_SUFFIX = ['TYP1', 'TYP2', 'PSIo', 'PSIb', 'PSId']

# IDs that the initial-guess and alkalinity formulas of the model rely on.
FIXED_IDS = {
    'HCO3-': 3301400, 'CO2': 3301401, 'CO2(g)': 3301403, 'OH-': 3300020,
    'HSO4-': 3307320, 'H2S': 3307300,
    'AlOH+2': 303300, 'Al(OH)2+': 303301, 'Al(OH)3': 303303,
    'Al(OH)4-': 303302,
    'FeOH+2': 2813300, 'Fe(OH)2+': 2813301, 'Fe(OH)3': 2813302,
    'Fe(OH)4-': 2813303, 'FeOH+': 2803300, 'Fe(OH)2': 2803302,
    'MnOH+': 4703300, 'Mn(OH)3-': 4703301,
    'HPO4-2': 3305800, 'H2PO4-': 3305801,
    'H2AsO4-': 3300611, 'HAsO4-2': 3300612, 'AsO4-3': 3300613,
    'H2AsO3-': 3300600, 'HAsO3-2': 3300601, 'AsO3-3': 3300602,
    'H4AsO3+': 3300603,
    'H3SiO4-': 3307700, 'H2SiO4-2': 3307701,
    'H2Se': 3307600, 'Se-2': 3307601, 'H2SeO3': 3307610, 'SeO3-2': 3307611,
    'HSeO4-': 3307620, 'MnO4-': 4700020, 'MnO4-2': 4700021,
    'CuOH+': 2313300, 'Cu(OH)2': 2313301, 'Cu(OH)3-': 2313302,
    'Cu(OH)4-2': 2313303, 'Cu2(OH)2+2': 2313304,
    # named by the guesses for the database's further redox couples
    'NH3': 4903300, 'N2': 3304920,
    'UOH+3': 8903300, 'U(OH)2+2': 8903301, 'U(OH)3+': 8903302,
    'U(OH)4': 8903303, 'UO2OH+': 8923300, 'UO2(OH)3-': 8923303,
    'UO2(OH)4-2': 8923304,
}
# IDs named by those formulas for elements the source has no data for.
UNUSED_NAMED = [
    (210, 'chromium component (no data in the source)'),
    (211, 'chromium component (no data in the source)'),
    (212, 'chromium component (no data in the source)'),
    (360, 'mercury component (no data in the source)'),
    (361, 'mercury component (no data in the source)'),
    (740, 'antimony component (no data in the source)'),
    (741, 'antimony component (no data in the source)'),
    (870, 'thallium component (no data in the source)'),
    (871, 'thallium component (no data in the source)'),
]

# The source writes H2CO3* as CO2(aq) + H2O; we keep the hydrated form.
RENAME = {'CO2': 'H2CO3'}

# Redox couples: ID, name, reduced component, oxidized component.
COUPLES = [
    (2802810, 'Fe(2)/Fe(3)', 280, 281), (4704710, 'Mn(2)/Mn(3)', 470, 471),
    (2302310, 'Cu(1)/Cu(2)', 230, 231), (600610, 'As(3)/As(5)', 60, 61),
    (7307320, 'S(-2)/S(6)', 730, 732), (7607610, 'Se(-2)/Se(4)', 760, 761),
    (7617620, 'Se(4)/Se(6)', 761, 762), (4904910, 'N(-3)/N(3)', 490, 491),
    (4914920, 'N(3)/N(5)', 491, 492), (1401410, 'C(-4)/C(4)', 141, 140),
    (8908920, 'U(4)/U(6)', 890, 892),
]

# States without a component of their own: species of these are written
# from the nearest component plus electrons.
E_STATES = {'H2', 'O2', 'N2', 'MnO4-', 'MnO4-2', 'U+3', 'UO2+'}

# Mineral class codes (briskel's mineral search); "Elemental" counts as 0.
ELEMENTAL = {'CuMetal', 'ZnMetal', 'CdMetal', 'Cd(gamma)', 'PbMetal',
             'AgMetal', 'As_native', 'Sulfur', 'Se(s)'}
MULTIPLE_OXIDE = {'Magnetite', 'Fe3(OH)8', 'CuprousFerrite', 'CupricFerrite',
                  'Hausmannite', 'Minium', 'Pb2O3', 'U4O9(c)', 'U3O8(c)'}
ORTHOSILICATE = {'Forsterite', 'Willemite', 'Ni2SiO4', 'Pb2SiO4', 'Coffinite',
                 'Uranophane'}
CHAIN_SILICATE = {'Diopside', 'Clinoenstatite', 'Tremolite', 'ZnSiO3',
                  'PbSiO3', 'CdSiO3', 'Dioptase'}
FRAMEWORK_SILICATE = {'Quartz', 'Chalcedony', 'Cristobalite', 'Silicagel',
                      'SiO2(a)', 'Adularia', 'Albite', 'Anorthite', 'Analcime',
                      'Phillipsite', 'Laumontite', 'Leonhardite', 'Wairakite'}
# every other silicate is a sheet silicate (86)

# Minerals that do not form on the time scale of a water sample; they stay
# in TYPE6.DBS (saturation indices) but not among the possible solids of
# THERMO.DBS.  Aluminosilicates are left out by rule (Al and Si together).
SLOW_PHASES = {
    'Dolomite',                       # ordered dolomite
    'Quartz', 'Cristobalite',         # crystalline silica
    'Forsterite', 'Diopside', 'Clinoenstatite', 'Tremolite', 'Talc',
    'Chrysotile',                     # high-temperature Mg/Ca silicates
    'Hematite', 'Goethite', 'Magnetite', 'Maghemite',  # aged iron oxides
}

# Mineral names longer than 12 characters, shortened by hand where the
# general rules (":nH2O" -> ":nw", expanded leading group) are not enough.
MINERAL_ABBREV = {
    'Montmorillonite-BelleFourche': 'Mont-BelleF',
    'Montmorillonite-Aberdeen': 'Mont-Aberdn',
    'Montmorillonite-Ca': 'Mont-Ca',
    'Hydromagnesite': 'Hydromagnest',
    'Clinoenstatite': 'Clinoenstat',
    'Hydroxyapatite': 'Hydroxyapat',
    'Fe(OH)2.7Cl.3': 'FeOH2.7Cl.3',
    'CuprousFerrite': 'CuprousFerr',
    'CupricFerrite': 'CupricFerr',
    'Hxypyromorphite': 'HxyPyromorph',
    'Clpyromorphite': 'ClPyromorph',
    'Plumbogummite': 'Plumbogummit',
    'Rutherfordine': 'Rutherfordin',
    'Przhevalskite': 'Przhevalskit',
    'Siderite(d)(3)': 'Siderite(d)',
    'Thermonatrite': 'Thermonatrit',
    'Rhodochrosite': 'Rhodochrosit',
    'Rhodochrosite(d)': 'Rhodochr(d)',
    'Melanothallite': 'Melanothall',
    'Hydrocerussite': 'Hydrocerusit',
    # arsenates and phosphates: groups written out as element counts
    'Cd3(OH)2(SO4)2': 'Cd3(OH)2S2O8',
    'Ca3(AsO4)2:4w': 'Ca3As2O8:4w',
    'Cu3(AsO4)2:6w': 'Cu3As2O8:6w',
    'Mn3(AsO4)2:8H2O': 'Mn3As2O8:8w',
    'Ni3(AsO4)2:8H2O': 'Ni3As2O8:8w',
    'Zn3(AsO4)2:2.5w': 'Zn3As2O8:2.5',
    '(UO2)3(PO4)2:4w': 'U3P2O14:4w',
}

# --------------------------------------------------------------------------
# Formula parsing (source syntax)
# --------------------------------------------------------------------------
_TOKEN = re.compile(r'([A-Z][a-z_]*|\(|\)|\d+\.?\d*|\.\d+)')


def split_charge(formula):
    """'SO4-2' -> ('SO4', -2); 'H+' -> ('H', 1); 'X' -> ('X', 0)."""
    m = re.search(r'([+-])(\d*\.?\d*)$', formula)
    if not m or m.start() == 0:
        return formula, 0
    n = float(m.group(2)) if m.group(2) else 1.0
    body = formula[:m.start()]
    return body, (n if m.group(1) == '+' else -n)


def _parse_part(text):
    tokens = _TOKEN.findall(text)
    if ''.join(tokens) != text:
        raise ValueError('cannot parse formula ' + text)
    stack = [{}]
    last = None            # what a following number multiplies
    for t in tokens:
        if t == '(':
            stack.append({})
            last = None
        elif t == ')':
            last = stack.pop()
            for k, v in last.items():
                stack[-1][k] = stack[-1].get(k, 0) + v
        elif re.match(r'[\d.]', t):
            n = float(t)
            if isinstance(last, dict):
                for k, v in last.items():
                    stack[-1][k] += v * (n - 1)
            elif last is not None:
                stack[-1][last] += n - 1
            else:
                raise ValueError('stray number in ' + text)
            last = None
        else:
            stack[-1][t] = stack[-1].get(t, 0) + 1
            last = t
    return stack[0]


def elements(formula):
    """Element counts of a source formula, hydrate parts included."""
    if formula == 'e-':
        return {}
    body, _ = split_charge(formula)
    total = {}
    for k, part in enumerate(body.split(':')):
        mult = 1.0
        if k > 0:
            m = re.match(r'(\d+\.?\d*)', part)
            if m:
                mult = float(m.group(1))
                part = part[m.end():]
        for el, n in _parse_part(part).items():
            total[el] = total.get(el, 0) + n * mult
    return {k: v for k, v in total.items() if abs(v) > 1e-12}


def charge(formula):
    if formula == 'e-':
        return -1.0
    return split_charge(formula)[1]


# --------------------------------------------------------------------------
# Reading the source
# --------------------------------------------------------------------------
class Entry:
    """One reaction of the source: product = sum(coef * species) + own K."""

    def __init__(self, kind, name, formula, terms, text):
        self.kind = kind          # 'aq', 'phase', 'surf'
        self.name = name          # species formula or phase name
        self.formula = formula    # product formula
        self.terms = terms        # {species: coef} (product in terms of them)
        self.text = text
        self.logk = 0.0
        self.dh = 0.0             # kcal/mol
        self.analytic = None      # source order a1..a6
        self.gamma = (0.0, 0.0)
        self.no_check = False
        self.has_logk = False


def parse_side(side):
    out = []
    for tok in side.split(' + ') if ' + ' in side else [side]:
        tok = tok.strip()
        if not tok:
            continue
        m = re.match(r'^(\d+\.?\d*)\s+(\S+)$', tok)
        if m:
            out.append((float(m.group(1)), m.group(2)))
        else:
            out.append((1.0, tok))
    return out


def parse_reaction(line):
    line = line.split('#')[0].strip()
    lhs, rhs = line.split('=')
    return parse_side(lhs.strip()), parse_side(rhs.strip())


def read_source(path):
    with open(path, encoding='latin-1') as fh:
        lines = fh.read().splitlines()
    masters = {}                 # master species -> (alkalinity, element gfw)
    element_gfw = {}
    entries = []
    block = None
    cur = None
    pending_phase = None
    for raw in lines:
        stripped = raw.strip()
        if re.match(r'^[A-Z_]+$', stripped) and stripped.isupper() and \
                raw == stripped and len(stripped) > 3:
            block = stripped
            cur = None
            continue
        if not stripped or stripped.startswith('#'):
            continue
        body = raw.split('#')[0].strip()
        if not body:
            continue
        if block == 'SOLUTION_MASTER_SPECIES':
            f = body.split()
            el, species, alk = f[0], f[1], float(f[2])
            if len(f) > 4:
                element_gfw[re.sub(r'\(.*\)', '', el)] = float(f[4])
            if el != 'Alkalinity':
                masters.setdefault(species, alk)
            continue
        if block not in ('SOLUTION_SPECIES', 'PHASES', 'SURFACE_SPECIES'):
            continue
        for piece in body.split(';'):
            piece = piece.strip()
            if not piece:
                continue
            low = piece.lower()
            if '=' in piece and not low.startswith(('log_k', 'delta_h', '-')):
                lhs, rhs = parse_reaction(piece)
                if block == 'PHASES':
                    name = pending_phase
                    mineral = lhs[0][1]
                    terms = {}
                    for c, s in rhs:
                        terms[s] = terms.get(s, 0) + c
                    for c, s in lhs[1:]:
                        terms[s] = terms.get(s, 0) - c
                    cur = Entry('phase', name, mineral, terms, piece)
                else:
                    product = rhs[0][1]
                    terms = {}
                    for c, s in lhs:
                        terms[s] = terms.get(s, 0) + c
                    for c, s in rhs[1:]:
                        terms[s] = terms.get(s, 0) - c
                    kind = 'surf' if block == 'SURFACE_SPECIES' else 'aq'
                    cur = Entry(kind, product, product, terms, piece)
                    if rhs[0][0] != 1.0:
                        raise ValueError('product coefficient in ' + piece)
                entries.append(cur)
                continue
            if block == 'PHASES' and not piece.startswith('-') and \
                    not low.startswith(('log_k', 'delta_h')):
                pending_phase = piece.split()[0]
                cur = None
                continue
            if cur is None:
                continue
            f = piece.split()
            key = f[0].lower()
            if key == 'log_k':
                cur.logk = float(f[1])
                cur.has_logk = True
            elif key == 'delta_h':
                v = float(f[1])
                unit = f[2].lower() if len(f) > 2 else 'kj'
                cur.dh = v if unit.startswith('kcal') else v / KJ_PER_KCAL
            elif key.startswith('-analytic'):
                a = [float(x) for x in f[1:]]
                cur.analytic = (a + [0.0] * 6)[:6]
            elif key == '-gamma':
                cur.gamma = (float(f[1]), float(f[2]))
            elif key == '-no_check':
                cur.no_check = True
    return masters, element_gfw, entries


# --------------------------------------------------------------------------
# Thermodynamic quantities carried through the rewriting
# --------------------------------------------------------------------------
def vh_to_analytic(logk, dh):
    """Van 't Hoff constants as a 7-term analytic expression."""
    a = [0.0] * 7
    a[0] = logk + dh / (R_KCAL * LN10 * T_REF)
    a[2] = -dh / (R_KCAL * LN10)
    return a


def source_to_ours(a):
    """Source a1..a6 (a5/T^2, a6*T^2) to our A1..A7 (A5*T^2, A6/T^2)."""
    return [a[0], a[1], a[2], a[3], a[5], a[4], 0.0]


class Quant:
    """log K, enthalpy and (when any part has one) an analytic expression."""

    def __init__(self, logk=0.0, dh=0.0, analytic=None):
        self.logk = logk
        self.dh = dh
        self.analytic = analytic

    def scaled_add(self, other, c):
        if self.analytic is None and other.analytic is None:
            ana = None
        else:
            mine = self.analytic or vh_to_analytic(self.logk, self.dh)
            theirs = other.analytic or vh_to_analytic(other.logk, other.dh)
            ana = [x + c * y for x, y in zip(mine, theirs)]
        return Quant(self.logk + c * other.logk, self.dh + c * other.dh, ana)


def own_quant(entry, sign=1.0):
    ana = None
    if entry.analytic is not None:
        ana = [sign * x for x in source_to_ours(entry.analytic)]
    return Quant(sign * entry.logk, sign * entry.dh, ana)


# --------------------------------------------------------------------------
# Rewriting into the component basis
# --------------------------------------------------------------------------
class Basis:
    def __init__(self, entries):
        self.comp_of = {src: cid for cid, _, src in COMPONENTS if src}
        self.defs = {}     # species -> (terms, Quant of its own step)
        for e in entries:
            if e.kind != 'aq' or e.no_check:
                continue
            if set(e.terms) == {e.name}:
                continue   # "X = X" master records
            self.defs[e.name] = (dict(e.terms), own_quant(e))
        # A component defined in the source from a non-component of the same
        # state (HS- from H2S, HSeO3- from SeO3-2): turn the relation round so
        # the non-component is written from the component.
        for src, cid in sorted(self.comp_of.items(), key=lambda x: x[1]):
            if src not in self.defs:
                continue
            terms, q = self.defs[src]
            others = [s for s in terms if s not in self.comp_of]
            rest = [s for s in terms if s in self.comp_of]
            if len(others) == 1 and set(rest) <= {'H+', 'H2O'}:
                n = others[0]
                cn = terms[n]
                inv = {src: 1.0 / cn}
                for s in rest:
                    inv[s] = -terms[s] / cn
                self.defs[n] = (inv, Quant(-q.logk / cn, -q.dh / cn,
                                           None if q.analytic is None else
                                           [-x / cn for x in q.analytic]))
        self.cache = {}
        self.orig = {e.name: (dict(e.terms), own_quant(e)) for e in entries
                     if e.kind == 'aq' and not e.no_check and
                     set(e.terms) != {e.name}}

    def expand_primary(self, species):
        """species -> ({source primary species: coef}, Quant), following the
        source's own definitions down to its primary species and e-."""
        if species not in self.orig:
            return {species: 1.0}, Quant()
        terms, q = self.orig[species]
        vec, total = {}, Quant(q.logk, q.dh, q.analytic)
        for s, c in sorted(terms.items()):
            sv, sq = self.expand_primary(s)
            for k, v in sv.items():
                vec[k] = vec.get(k, 0.0) + c * v
            total = total.scaled_add(sq, c)
        return {k: v for k, v in vec.items() if abs(v) > 1e-9}, total

    def expand(self, species, stack=()):
        """species -> ({component ID: coef}, Quant) in our basis."""
        if species in self.comp_of:
            return {self.comp_of[species]: 1.0}, Quant()
        if species in self.cache:
            return self.cache[species]
        if species in stack or species not in self.defs:
            raise KeyError(species)
        terms, q = self.defs[species]
        coefs = {}
        total = Quant(q.logk, q.dh, q.analytic)
        for s, c in sorted(terms.items()):
            sc, sq = self.expand(s, stack + (species,))
            for k, v in sc.items():
                coefs[k] = coefs.get(k, 0.0) + c * v
            total = total.scaled_add(sq, c)
        coefs = {k: v for k, v in coefs.items() if abs(v) > 1e-9}
        self.cache[species] = (coefs, total)
        return coefs, total

    def combine(self, terms, own):
        coefs = {}
        total = own
        for s, c in sorted(terms.items()):
            sc, sq = self.expand(s)
            for k, v in sc.items():
                coefs[k] = coefs.get(k, 0.0) + c * v
            total = total.scaled_add(sq, c)
        return {k: v for k, v in coefs.items() if abs(v) > 1e-9}, total


# --------------------------------------------------------------------------
# Records
# --------------------------------------------------------------------------
class Record:
    def __init__(self, kind, src, name, formula, coefs, quant, z=0.0,
                 dha=0.0, dhb=0.0, gfw=0.0, alk=0.0):
        self.kind = kind        # aq, mineral, gas, couple, surf
        self.src = src          # source species / phase name
        self.name = name
        self.formula = formula
        self.coefs = coefs
        self.quant = quant
        self.z, self.dha, self.dhb, self.gfw, self.alk = z, dha, dhb, gfw, alk
        self.id = 0

    def pairs(self):
        # components in ascending ID order, water and protons last
        order = sorted(self.coefs, key=lambda c: (c in (2, 330, 1), c))
        return [(self.coefs[c], c) for c in order]


def fnum(value, width, decimals):
    """Fixed-point field with exactly the layout's decimals.

    unpackdb writes every real of a record with the decimals of its field, so a
    value written here with more of them would not survive packdb -> unpackdb ->
    packdb unchanged."""
    s = '%.*f' % (decimals, value)
    if s.startswith('-') and float(s) == 0.0:
        s = s[1:]
    if len(s) > width:
        raise ValueError('%r does not fit in F%d.%d' % (value, width,
                                                         decimals))
    return s.rjust(width)


def text_field(value, width, decimals):
    """Fixed-point field of a file that is only ever read as text (COMP.DBS):
    more decimals than the layout's own where the value needs them and the
    field has room (Ca+2 DHB 0.165 in an F5.2 field)."""
    if abs(value) < 0.5 * 10 ** (-12):
        value = 0.0
    best = None
    for d in range(decimals, 12):
        s = '%.*f' % (d, value)
        if s.startswith('-0.') and float(s) == 0.0:
            s = s[1:]
        if len(s) > width:
            break
        if len(s) < width or best is None:
            best = s
        if abs(float(s) - value) <= 1e-9 * max(1.0, abs(value)):
            return s.rjust(width)
    if best is None:
        raise ValueError('%r does not fit in F%d.%d' % (value, width,
                                                         decimals))
    return best.rjust(width)


def efield(value):
    """10-column real with as many significant digits as fit."""
    if value == 0.0:
        return '0.0'.rjust(10)
    cands = []
    for d in range(0, 11):
        s = '%.*f' % (d, value)
        if d == 0:
            s += '.'
        if len(s) <= 10:
            cands.append(s)
    for p in range(0, 9):
        s = '%.*E' % (p, value)
        mant, ex = s.split('E')
        if '.' not in mant:
            mant += '.'
        s = mant + 'E' + str(int(ex))
        if len(s) <= 10:
            cands.append(s)
    best = min(cands, key=lambda s: (abs(float(s) - value), len(s)))
    return best.rjust(10)


def model_logk(a, t):
    """An analytic expression as ANALYT.DBS holds it (each coefficient as its
    10-column field reads back), evaluated as the model evaluates it."""
    a = [float(efield(x)) for x in a]
    return (a[0] + a[1] * t + a[2] / t + a[3] * math.log10(t) + a[4] * t * t +
            a[5] / (t * t) + a[6] / math.sqrt(t))


def logk_from_expression(records):
    """The 25 C log K of every record with an analytic expression becomes the
    value of that expression at 25 C.  The model corrects such a constant for
    temperature by the expression and keeps any change a problem makes to it
    (a fixed gas carries its partial pressure there), so the database's own
    value must be the expression's, to the four decimals of its field.  It is
    then also the value that a constant combined from parts gets from the parts
    the model uses: H2S(g) = H2S(aq) + the gas step agrees with the aqueous
    species' expression, not with the tabulated log K fields."""
    for r in records:
        if r.quant.analytic is not None:
            r.quant.logk = model_logk(r.quant.analytic, T_MODEL_25)


def thermo_record(r):
    pairs = r.pairs()
    if len(pairs) > 9:
        raise ValueError('too many pairs: ' + r.name)
    l1 = '%7d %-12s%s%s%s%s%s%s%s%s' % (
        r.id, r.name, fnum(r.quant.dh, 10, 4), fnum(r.quant.logk, 10, 4),
        fnum(0.0, 8, 3), fnum(0.0, 8, 3), fnum(r.z, 5, 2),
        fnum(r.dha, 5, 2), fnum(r.dhb, 5, 2), fnum(r.gfw, 9, 4))
    assert len(l1) == 80, l1
    chunks = ['%s %3d' % (fnum(c, 7, 3), cid) for c, cid in pairs]
    l2 = '%s %1d' % (fnum(r.alk, 5, 2), len(pairs))
    if chunks[:5]:
        l2 += '   ' + '   '.join(chunks[:5])
    lines = [l1, l2]
    if len(chunks) > 5:
        lines.append('   '.join(chunks[5:]))
    return lines


def terminator():
    r = Record('end', '', '', '', {}, Quant())
    return thermo_record(r)


# --------------------------------------------------------------------------
# ID assignment
# --------------------------------------------------------------------------
CENTRAL = {60, 61, 90, 770}     # neutral acids that act as central atoms


def aqueous_prefix(coefs, comp_charge):
    comps = set(coefs)
    metals = [c for c in comps if comp_charge[c] > 0 and c != 330]
    ligands = [c for c in comps if c not in (1, 2, 330)]
    if metals:
        cation = min(metals, key=lambda c: (-abs(coefs[c]), c))
    else:
        central = [c for c in ligands if c in CENTRAL]
        if central and len(ligands) > 1:
            cation = min(central)
        elif 330 in comps:
            cation = 330
        else:
            cation = min(ligands) if ligands else min(comps)
    rest = [c for c in ligands if c != cation]
    if rest:
        other = min(rest, key=lambda c: (-abs(coefs[c]), c))
    elif 1 in comps and 2 in comps and cation != 330:
        other = 2
    elif 330 in comps and cation != 330:
        other = 330
    elif 2 in comps:
        other = 2
    elif 1 in comps:
        other = 1
    else:
        other = 0
    return 10000 * cation + 10 * other


def mineral_class(name, coefs):
    comps = set(coefs)
    if name in ELEMENTAL:
        return 0
    if 770 in comps:
        if name in ORTHOSILICATE:
            return 80
        if name in CHAIN_SILICATE:
            return 82
        if name in FRAMEWORK_SILICATE:
            return 84
        return 86
    for cid, code in ((61, 72), (580, 70), (761, 61), (762, 61), (732, 60),
                      (140, 50), (492, 51), (90, 52), (730, 10), (760, 12),
                      (180, 41), (270, 42), (130, 40), (380, 43)):
        if cid in comps and coefs[cid] > 0:
            if cid == 61 and not any(c in comps for c in (30, 150, 231, 281,
                                                          470, 540, 600, 950,
                                                          100)):
                break   # As2O5: an oxide
            if cid == 761 and name == 'SeO2':
                break
            return code
    return 30 if name in MULTIPLE_OXIDE else 20


METAL_ELEMENTS = ['Ag', 'Al', 'Ba', 'Ca', 'Cd', 'Cs', 'Cu', 'Fe', 'K', 'Li',
                  'Mg', 'Mn', 'Na', 'Ni', 'Pb', 'Rb', 'Sr', 'U', 'Zn']


def mineral_cation(formula, coefs, comp_elements):
    order = re.findall(r'[A-Z][a-z]?', formula.split(':')[0])
    els = [e for e in order if e in METAL_ELEMENTS] or \
          [e for e in order if e not in ('H', 'O')]
    el = els[0]
    cands = [c for c in coefs if el in comp_elements.get(c, {})
             and coefs[c] > 0]
    if not cands:
        cands = [c for c in coefs if el in comp_elements.get(c, {})]
    return max(cands, key=lambda c: (abs(coefs[c]), -c))


def assign_ids(records, prefix_fn, digit_range, reserved, used):
    """Last digits in source order, skipping IDs already taken."""
    for r in records:
        if r.src in FIXED_IDS and r.kind in ('aq', 'gas'):
            r.id = FIXED_IDS[r.src]
            if r.id in used:
                raise ValueError('duplicate fixed ID %d' % r.id)
            used.add(r.id)
    for r in records:
        if r.id:
            continue
        base = prefix_fn(r)
        for d in digit_range:
            if base + d not in used and base + d not in reserved:
                r.id = base + d
                used.add(r.id)
                break
        else:
            raise ValueError('no free ID for ' + r.name)


# --------------------------------------------------------------------------
# Names
# --------------------------------------------------------------------------
def expand_leading_group(name):
    m = re.match(r'^\(([A-Za-z0-9]+)\)(\d+)(.*)$', name)
    if not m:
        return name
    inner, n, rest = m.group(1), int(m.group(2)), m.group(3)
    out = ''
    for el, cnt in re.findall(r'([A-Z][a-z]?)(\d*)', inner):
        k = (int(cnt) if cnt else 1) * n
        out += el + (str(k) if k != 1 else '')
    return out + rest


def short_name(name, mineral=False):
    if mineral and name in MINERAL_ABBREV:
        return MINERAL_ABBREV[name]
    s = name
    if len(s) > 12:
        s = re.sub(r':(\d*\.?\d*)H2O', r':\1w', s)
    if len(s) > 12:
        s = expand_leading_group(s)
    if len(s) > 12:
        raise ValueError('no short name for ' + name)
    return s


# --------------------------------------------------------------------------
# Error texts
# --------------------------------------------------------------------------
ERROR_TEXTS = [
    (1, 'E-INPUT', [
        'The problem has more than 35 components (water, which is added when it is',
        'missing, and the adsorption site and potential components all count).',
        'Leave out components that do not matter for this water, or split the',
        'problem into smaller ones.']),
    (2, 'E-INPUT', [
        'A table of the model is full: more than 450 species would be loaded, or',
        'more than 100 type changes wait for the mineral file or species are added,',
        'or more than 14 composite-ligand species or ligand components occur.',
        'Leave out components that bring many species, exclude species that are',
        'not needed, or give fewer type-change entries or added species.']),
    (3, 'E-INPUT', [
        'A species of the type-change section is in none of the database files,',
        'or the same ID is listed twice.  Check the ID in the message above',
        'against the database listing, remove the duplicate entry, or define the',
        'species yourself in the added-species section.']),
    (4, 'E-INPUT', [
        'An adsorbing surface lacks a parameter its model needs: the solid',
        'concentration and the specific surface area must not be zero, and the',
        'constant capacitance and triple layer models need their capacitances.',
        'Enter the missing values on the surface line named above.']),
    (5, 'E-INPUT', [
        'A value of the problem file is out of range or does not fit the problem.',
        'A species block type must lie between 1 and 6; a surface number between',
        '81 and 85, with at most 5 surfaces; at most 6 spreadsheet IDs; 1 to 24',
        'sweeps of ACTIVITY (of a component with a fixed-activity entry) or TOTAL',
        'CONC (of a component of the problem); each component is listed once; the',
        'temperature must be one at which the water equations give numbers; the',
        'spreadsheet file name must be a plain file name, not a database file or',
        'a symbolic link, that can be opened.  A pH from the charge balance',
        '(option 6) needs H+ as a component and allows neither a fixed pH nor an',
        'adsorbing surface.  Correct the line named above.']),
    (6, 'E-INPUT', [
        'A component ID of the problem is not in the component database',
        'COMP.DBS.  Correct the ID (see the message above for the line) or',
        'remove the component; COMP.DBS lists every valid component.']),
    (7, 'E-INPUT', [
        'A numeric field of the problem file cannot be read: it holds letters or',
        'other characters that are not part of a number.  The message above gives',
        'the line and column; put a number (or blanks for zero) in that field.']),
    (8, 'E-PREP ', [
        'The charge balance of the input is off by more than 30 percent.  Check',
        'the totals and their units, and whether a major ion is missing.  To run',
        'the problem anyway, set option 3 so that the imbalance does not stop it.']),
    (9, 'E-SOLVE', [
        'The Newton matrix became singular, so no step could be computed.  Often',
        'a component has a zero total and forms no species, or two fixed species',
        'fix the same thing.  Remove such components or fixed entries, or start',
        'from better activity guesses.']),
    (10, 'E-SOLVE', [
        'The activity of a component fell below the smallest number the machine',
        'can hold.  Check for components with a zero or tiny total, fixed',
        'activities that cannot be met, and give better activity guesses.']),
    (11, 'E-SOLID', [
        'A fixed species or solid has no usable coefficient in the components',
        'that are still free, so the phase rule cannot place it.  Remove that',
        'solid or fixed species, or fix a different component.']),
    (12, 'E-SOLID', [
        'There are too many fixed species: no unknown component is left, or',
        'there are more fixed species and solids than components less one.',
        'Fix fewer activities (pH, pe, gases) or allow fewer solids to form.']),
    (13, 'E-SOLVE', [
        'The Newton iteration did not converge: it needed more than the allowed',
        'number of iterations, or its results stopped being numbers (a total far',
        'too large or negative).  The line above names the component most out of',
        'balance.  Raise the limit with option 5, give better activity guesses,',
        'or check the problem for unrealistic totals or fixed values.']),
    (14, 'E-ALK  ', [
        'Carbon given as carbonate alkalinity (option 1) cannot go with the pH',
        'from the charge balance (option 6): the alkalinity counts the charge of',
        'the species whose share the pH sets, so that the charge balance is the',
        'alkalinity once more and fixes no pH (none at all, or any).  Fix the pH,',
        'or give the carbon as total inorganic carbon (option 1 = 0).']),
    (15, 'E-ALK  ', [
        'The alkalinity given is less than the species other than carbonate carry',
        'at the pH of the problem (the message above gives both), so that no',
        'carbonate total yields it.  Check the alkalinity, its units and the pH,',
        'or give the carbon as total inorganic carbon (option 1 = 0).']),
]


# --------------------------------------------------------------------------
# NATURAL ORGANIC MATTER: the composite ligand DOM (component 145)
# --------------------------------------------------------------------------
#
# The data are the humic-acid binding constants in humic-sites.dat (beside the
# main source): eight monodentate proton sites, a-d carboxylic (type A) and
# e-h phenolic (type B), bidentate pairs, and for Mg, Ca, Ni, Cu, Zn, Cd and
# Pb an exchange constant per site, "H_aH + Cu+2 = H_aCu+ + H+", so that the
# metal's own constant at site a is its exchange constant plus the site's
# proton constant.  The model describes a composite ligand by one Gaussian
# distribution of log K that shifts all complexes of the ligand together,
# which is how the compilation's metal constants follow its proton constants
# site by site.  Only the stronger type-A sites are kept:
#
#   DOM (145)          one mole of type-A sites, deprotonated, charge -1
#   proton species     H-DOM = DOM + H+, mean log K = mean of the four type-A
#                      proton constants (1.59, 2.70, 3.82, 4.93 -> 3.26)
#   sigma              standard deviation of those four values, taken over
#                      the four sites as the whole (equally abundant) set,
#                      i.e. divided by 4: 1.2455 (written in the DH field)
#   metal species      M-DOM+ = DOM + M+2, mean log K = the type-A exchange
#                      constant (one value for sites a-d in the file; their
#                      mean) + the mean proton constant: Cu -0.63 + 3.26 =
#                      2.63, Pb 2.45, Ni 1.86, Cd 1.74, Zn 1.56, Ca 0.06,
#                      Mg -0.04
#
# What the parameter set is, measured with corvane against the discrete
# four-site calculation from the same constants (each site a quarter of the
# total, proton and metal competing at it): Cu 1.0e-6 mol/kg, its hydrolysis
# species excluded so that only the binding differs, ionic strength fixed at
# 0, bound Cu as a fraction of total Cu, Gaussian minus discrete:
#
#   sites (mol/kg)   pH 4     pH 5     pH 6     pH 7     pH 8
#   1.0e-5          -0.001   -0.003   +0.018   +0.047   +0.055
#   1.0e-4          -0.006   -0.020   +0.083   +0.199   +0.235
#   1.0e-3          -0.023   -0.022   +0.047   +0.090   +0.106
#
# Up to pH 5 the two agree within 0.025: the distribution's centre carries
# the binding.  Above it the Gaussian's tail of strong sites (log K beyond the
# strongest discrete site, 4.93) keeps binding metal where four sites have run
# out of strength, so the parameter set binds more, by up to about a quarter
# of the copper at pH 7 to 8 and 1e-4 mol/kg of sites.  The type-B (phenolic)
# sites, which take over in that range in the full model, are not part of the
# set.  Enthalpies are not in the source: the constants hold at every
# temperature.

HUMIC_METALS = [(460, 'Mg+2'), (150, 'Ca+2'), (540, 'Ni+2'), (231, 'Cu+2'),
                (950, 'Zn+2'), (160, 'Cd+2'), (600, 'Pb+2')]
HUMIC_TYPE_A = ['a', 'b', 'c', 'd']
DOM = 145


def read_humic(path):
    """Type-A proton constants {site: log K of H_x- + H+ = H_xH} and type-A
    exchange constants {metal: {site: log K}} of humic-sites.dat."""
    proton, exchange = {}, {}
    with open(path, encoding='latin-1') as fh:
        lines = fh.read().splitlines()
    for line in lines:
        line = line.split('#')[0]
        for m in re.finditer(r'H_([a-h])H = H_\1- \+ H\+; log_k (\S+)', line):
            proton[m.group(1)] = -float(m.group(2))
        for m in re.finditer(r'H_([a-h])H \+ (\S+) = H_\1\S+ \+ H\+; '
                             r'log_k (\S+)', line):
            exchange.setdefault(m.group(2), {})[m.group(1)] = float(m.group(3))
    return proton, exchange


def humic_parameters(path):
    """(mean proton log K, sigma, {metal component: mean log K})."""
    proton, exchange = read_humic(path)
    pk = [proton[s] for s in HUMIC_TYPE_A]
    mean = sum(pk) / len(pk)
    sigma = math.sqrt(sum((p - mean) ** 2 for p in pk) / len(pk))
    metals = {}
    for cid, ion in HUMIC_METALS:
        ex = [exchange[ion][s] for s in HUMIC_TYPE_A]
        metals[cid] = sum(ex) / len(ex) + mean
    return mean, sigma, metals


def humic_records(path, gfw_of):
    mean, sigma, metals = humic_parameters(path)
    recs = []
    r = Record('lig', 'H+', 'H-DOM', '', {DOM: 1.0, 330: 1.0},
               Quant(mean, sigma), z=0.0, gfw=gfw_of('H'))
    r.id = 10000 * DOM + 10 * 330
    recs.append(r)
    for cid, ion in HUMIC_METALS:
        body, z = split_charge(ion)
        r = Record('lig', ion, body + '-DOM+', '',
                   {DOM: 1.0, cid: 1.0}, Quant(metals[cid], sigma),
                   z=z - 1.0, gfw=gfw_of(body))
        r.id = 10000 * DOM + 10 * cid
        recs.append(r)
    return sorted(recs, key=lambda x: x.id)


# --------------------------------------------------------------------------
# Main build
# --------------------------------------------------------------------------
def build(source, outdir, humic=None):
    if humic is None:
        humic = os.path.join(os.path.dirname(source), 'humic-sites.dat')
    masters, element_gfw, entries = read_source(source)
    basis = Basis(entries)
    notes_left_out = []

    def gfw_of(formula):
        return sum(element_gfw.get(el, 0.0) * n
                   for el, n in elements(formula).items())

    comp_src = {cid: src for cid, _, src in COMPONENTS}
    comp_charge = {cid: (0.0 if src is None else charge(src))
                   for cid, _, src in COMPONENTS}
    comp_charge[1] = -1.0                       # balance view of e-
    comp_charge[DOM] = -1.0                     # one deprotonated site
    comp_elements = {cid: (elements(src) if src else {})
                     for cid, _, src in COMPONENTS}
    for s in range(1, 6):
        for k in range(1, 6):
            comp_charge[800 + 10 * s + k] = 0.0
            comp_elements[800 + 10 * s + k] = {}
    gamma = {e.name: e.gamma for e in entries if e.kind == 'aq'}

    # Source alkalinity of every aqueous species: masters take their column,
    # other species the sum over their defining reaction.
    src_defs = {e.name: e for e in entries if e.kind == 'aq'}
    alk_cache = {}

    def src_alk(sp):
        if sp in masters:
            return masters[sp]
        if sp == 'e-':
            return 1.0
        if sp not in alk_cache:
            e = src_defs[sp]
            alk_cache[sp] = sum(c * src_alk(s) for s, c in e.terms.items())
        return alk_cache[sp]

    # ---------------- aqueous species
    comp_sources = set(comp_src.values())
    aq = []
    for e in entries:
        if e.kind != 'aq' or set(e.terms) == {e.name}:
            continue
        if e.name in comp_sources:
            continue
        if e.no_check:
            notes_left_out.append(
                '%-14s aqueous: written with "(lhs) +S" (polysulfide); the '
                'layouts cannot express the unbalanced sulfur' % e.name)
            continue
        coefs, q = basis.expand(e.name)
        if 1 in coefs and e.name not in E_STATES and \
                not any(x in e.terms for x in E_STATES):
            raise ValueError('electron in ' + e.name)
        name = RENAME.get(e.name, e.name)
        formula = name
        if e.name == 'CO2':
            # H2CO3 = CO2(aq) + H2O, water at unit activity
            coefs = dict(coefs)
            coefs[2] = coefs.get(2, 0.0) + 1.0
            coefs = {k: v for k, v in coefs.items() if abs(v) > 1e-9}
        if len(coefs) > 9:
            notes_left_out.append('%-14s more than nine pairs' % e.name)
            continue
        alk_carb = 2 * coefs.get(140, 0) - coefs.get(330, 0) \
            if 140 in coefs else 0.0
        r = Record('aq', e.name, short_name(name), formula, coefs, q,
                   z=charge(e.name), dha=e.gamma[0], dhb=e.gamma[1],
                   gfw=gfw_of(formula), alk=alk_carb)
        r.src_alk = src_alk(e.name)
        aq.append(r)

    # ---------------- minerals and gases
    minerals, gases = [], []
    for e in entries:
        if e.kind != 'phase':
            continue
        coefs, q = basis.combine(e.terms, own_quant(e, -1.0))
        if e.name.endswith('(g)'):
            gases.append(Record('gas', e.name, e.name, e.formula, coefs, q,
                                 gfw=gfw_of(e.formula)))
            continue
        if len(coefs) > 9:
            notes_left_out.append('%-14s more than nine pairs' % e.name)
            continue
        minerals.append(Record('mineral', e.name, short_name(e.name, True),
                               e.formula, coefs, q, gfw=gfw_of(e.formula)))

    # ---------------- redox couples
    couples = []
    for cid, cname, red, ox in COUPLES:
        rsrc, osrc = comp_src[red], comp_src[ox]
        # Both states written from the source's primary species; their
        # difference is electrons, protons and water only.
        vr, qr = basis.expand_primary(rsrc)
        vo, qo = basis.expand_primary(osrc)
        coefs = {ox: 1.0}
        for sp in set(vr) | set(vo):
            d = vr.get(sp, 0.0) - vo.get(sp, 0.0)
            if abs(d) < 1e-9:
                continue
            if sp not in ('e-', 'H+', 'H2O'):
                raise ValueError('couple %s: %s left over' % (cname, sp))
            coefs[basis.comp_of[sp]] = d
        q = qr.scaled_add(qo, -1.0)
        # couple = ox + n e- + ... - red, log K of red formed from ox
        coefs[red] = coefs.get(red, 0.0) - 1.0
        r = Record('couple', '%s/%s' % (rsrc, osrc), cname, '', coefs, q)
        r.id = cid
        couples.append(r)

    logk_from_expression(aq + minerals + gases + couples)

    # ---------------- IDs
    used = set(cid for cid, _, _ in COMPONENTS)
    reserved = set(FIXED_IDS.values()) | {c[0] for c in COUPLES}
    used |= {c[0] for c in COUPLES}
    assign_ids(aq + gases, lambda r: aqueous_prefix(r.coefs, comp_charge),
               range(10), reserved, used)

    def mineral_prefix(r):
        cls = mineral_class(r.src, r.coefs)
        cat = mineral_cation(r.formula, r.coefs, comp_elements)
        return 100000 * cls + 100 * cat
    calcite = [m for m in minerals if m.src == 'Calcite'][0]
    calcite.id = 5015000
    used.add(calcite.id)
    assign_ids(minerals, mineral_prefix, range(100), reserved, used)

    # ---------------- surface species (hydrous ferric oxide)
    surf = []
    site_of = {'Hfo_sOH': 811, 'Hfo_wOH': 812}
    for e in entries:
        if e.kind != 'surf' or set(e.terms) == {e.name}:
            continue
        coefs = {}
        q = own_quant(e)
        for s, c in sorted(e.terms.items()):
            if s in site_of:
                coefs[site_of[s]] = coefs.get(site_of[s], 0) + c
                continue
            sc, sq = basis.expand(s)
            for k, v in sc.items():
                coefs[k] = coefs.get(k, 0.0) + c * v
            q = q.scaled_add(sq, c)
        coefs = {k: v for k, v in coefs.items() if abs(v) > 1e-9}
        z = charge(e.name)
        if abs(z) > 0:
            coefs[813] = z
        sname = e.name if len(e.name) <= 12 else e.name.replace('Hfo_', 'Hfo')
        r = Record('surf', e.name, short_name(sname),
                   e.name, coefs, Quant(q.logk, q.dh, None), z=z)
        r.analytic_lost = q.analytic is not None
        surf.append(r)

    def surf_prefix(r):
        site = [c for c in r.coefs if 811 <= c <= 812][0]
        react = [c for c in r.coefs if c not in (2, 330, 811, 812, 813)]
        major = max(react, key=lambda c: (abs(r.coefs[c]), -c)) if react \
            else 330
        return 10000 * site + 10 * major
    assign_ids(surf, surf_prefix, range(10), set(), used)

    # ---------------- checks: balance
    all_recs = aq + minerals + gases + couples + surf
    site_el = {811: {'Hfo_s': 1, 'O': 1, 'H': 1},
               812: {'Hfo_w': 1, 'O': 1, 'H': 1}}
    for r in all_recs:
        zsum = sum(c * comp_charge[k] for k, c in r.coefs.items())
        target = 0.0 if r.kind in ('couple', 'mineral', 'gas') else r.z
        if r.kind == 'surf':
            zsum = sum(c * comp_charge[k] for k, c in r.coefs.items()
                       if k != 813)
        if abs(zsum - target) > 1e-6:
            raise ValueError('charge balance of %s: %g' % (r.name, zsum))
        if r.kind == 'couple':
            want = {}
        elif r.kind == 'gas':
            want = elements(r.formula)
        else:
            want = elements(r.formula)
        got = {}
        for k, c in r.coefs.items():
            for el, n in site_el.get(k, comp_elements[k]).items():
                got[el] = got.get(el, 0.0) + c * n
        diff = {el: got.get(el, 0) - want.get(el, 0)
                for el in set(got) | set(want)}
        if any(abs(v) > 1e-6 for v in diff.values()):
            raise ValueError('element balance of %s: %r' % (r.name, diff))

    # ---------------- alkalinity factors (ALK.DBS)
    comp_alk = {}
    for cid, _, src in COMPONENTS:
        if src is None or cid in (1, 2):
            continue
        if src in masters:
            comp_alk[cid] = masters[src]
        elif src in src_defs:
            comp_alk[cid] = src_alk(src)
        else:
            comp_alk[cid] = 0.0
    alk_list = []
    for cid in sorted(comp_alk):
        if cid != 140 and abs(comp_alk[cid]) > 1e-9:
            alk_list.append((cid, comp_alk[cid]))
    comp_alk_e = dict(comp_alk)
    comp_alk_e[1] = masters.get('e-', 0.0)
    alk_mismatch = []
    for r in aq:
        # the source's own alkalinity of the species is what counts; the
        # component sum agrees with it except where the source gives a state
        # without a component its own reference value (UO2+ 0, not 1)
        by_comp = -r.coefs.get(330, 0.0) + sum(
            c * comp_alk_e.get(k, 0.0) for k, c in r.coefs.items()
            if k not in (330, 2))
        if abs(by_comp - r.src_alk) > 1e-9:
            alk_mismatch.append('%s (%g from components, %g in the source)'
                                % (r.name, by_comp, r.src_alk))
        rest = r.src_alk - r.alk
        if abs(rest) > 1e-9:
            alk_list.append((r.id, rest))
    alk_list.sort()

    # ---------------- sections
    def is_slow(m):
        return m.src in SLOW_PHASES or (30 in m.coefs and 770 in m.coefs)
    aq.sort(key=lambda r: r.id)
    minerals.sort(key=lambda r: r.id)
    gases.sort(key=lambda r: r.id)
    couples.sort(key=lambda r: r.id)
    surf.sort(key=lambda r: r.id)
    possible = [m for m in minerals if not is_slow(m)]
    excluded = sorted(couples + gases, key=lambda r: r.id)

    for group in (aq, minerals, gases, couples, surf):
        names = [r.name for r in group]
        dup = {n for n in names if names.count(n) > 1}
        if dup:
            raise ValueError('duplicate names: %r' % sorted(dup))

    out = {}

    def lines_of(recs):
        ls = []
        for r in recs:
            ls.extend(thermo_record(r))
        return ls

    thermo = []
    for sec in (aq, [], [], possible, excluded):
        thermo += lines_of(sec) + terminator()
    out['THERMO.DBS'] = thermo
    out['TYPE6.DBS'] = lines_of(minerals) + terminator()
    out['GASES.DBS'] = lines_of(gases) + terminator()
    out['REDOX.DBS'] = lines_of(couples) + terminator()
    ligands = humic_records(humic, gfw_of)
    out['COMPLIG.DBS'] = lines_of(ligands) + terminator()

    # COMP.DBS
    comp_lines = []
    comps_sorted = sorted(COMPONENTS)
    ads = []
    for s in range(1, 6):
        for k, suf in enumerate(ADS_SUFFIX, start=1):
            ads.append((800 + 10 * s + k, 'ADS%d%s' % (s, suf), None))
    for cid, name, src in sorted(comps_sorted + ads):
        g = gamma.get(src, (0.0, 0.0)) if src else (0.0, 0.0)
        z = 0.0 if (src is None or cid == 1) else charge(src)
        if cid == DOM:
            z = comp_charge[DOM]
        gfw = gfw_of(src) if src else 0.0
        line = '%3d %-8s%s    %s%s        %s' % (
            cid, name, text_field(z, 4, 1), text_field(g[0], 5, 2),
            text_field(g[1], 5, 2), text_field(gfw, 9, 4))
        assert len(line) == 47 and '.' in line[38:47], line
        comp_lines.append(line)
    out['COMP.DBS'] = comp_lines

    out['ALK.DBS'] = ['%7d %s' % (i, fnum(f, 5, 2)) for i, f in alk_list] + \
        ['%7d %s' % (0, fnum(0.0, 5, 2))]

    # ANALYT.DBS
    def analyt_line(i, a):
        return ('%7d ' % i) + ' '.join(efield(x) for x in a)
    sec1 = [analyt_line(m.id, m.quant.analytic) for m in minerals
            if m.quant.analytic is not None]
    sec2 = [analyt_line(r.id, r.quant.analytic)
            for r in sorted(aq + couples + gases, key=lambda r: r.id)
            if r.quant.analytic is not None]
    zero = analyt_line(0, [0.0] * 7)
    out['ANALYT.DBS'] = sec1 + [zero] + sec2 + [zero]

    # ERROR.DBS
    err = []
    for num, label, text in ERROR_TEXTS:
        err.append('%-7s%2d %2d' % (label, num, len(text)))
        for t in text:
            if len(t) > 78:
                raise ValueError('error text too long: ' + t)
            err.append(t)
    out['ERROR.DBS'] = err

    # HFODLM.ADS
    ads_lines = ['%3d %3d' % (2, len(surf))]
    for r in surf:
        l1 = thermo_record(r)[0]
        pairs = r.pairs()
        if len(pairs) > 12:
            raise ValueError('too many pairs: ' + r.name)
        ch = ['%s %3d ' % (fnum(c, 7, 3), cid) for c, cid in pairs]
        ads_lines.append(l1)
        ads_lines.append(('%s%2d ' % (fnum(0.0, 5, 2), len(pairs)) +
                          ''.join(ch[:6])).rstrip())
        ads_lines.append(''.join(ch[6:12]).rstrip())
        ads_lines.append('0')
    out['HFODLM.ADS'] = ads_lines

    # IDLIST.TXT
    idl = ['ID list of the installation database',
           '',
           'Columns: ID, file(s), name, what it is, source species or phase '
           '(formula).',
           'COMPLIG.DBS holds the composite-ligand species of natural '
           'organic matter',
           '(DOM, component 145: humic type-A sites, mean log K and its '
           'standard deviation',
           'derived in generate.py from humic-sites.dat).',
           '']
    rows = []
    for cid, name, src in sorted(comps_sorted + ads):
        if src:
            what = 'component, source species %s' % src
        elif 145 <= cid <= 149:
            what = ('composite-ligand component, one mole of humic type-A '
                    'sites' if cid == DOM else
                    'composite-ligand component (no species)')
        else:
            s, k = divmod(cid - 800, 10)
            what = 'adsorption component, surface %d, %s' % (
                s, ['site type 1', 'site type 2', 'psi0 potential',
                    'psib potential', 'psid potential'][k - 1])
        rows.append((cid, 'COMP', name, what))
    for cid, what in UNUSED_NAMED:
        rows.append((cid, '-', '', 'unused: ' + what))
    rows.append((3307601, '-', '', 'unused: Se-2 (not in the source)'))
    poss = {m.id for m in possible}
    for r in aq:
        rows.append((r.id, 'THERMO/1', r.name, 'aqueous species; source %s'
                     % r.src))
    for m in minerals:
        where = 'TYPE6,THERMO/4' if m.id in poss else 'TYPE6'
        rows.append((m.id, where, m.name, 'mineral; source %s (%s)'
                     % (m.src, m.formula)))
    for g in gases:
        rows.append((g.id, 'GASES,THERMO/5', g.name, 'gas; source %s'
                     % g.src))
    for c in couples:
        rows.append((c.id, 'REDOX,THERMO/5', c.name, 'redox couple; source %s'
                     % c.src))
    for r in ligands:
        rows.append((r.id, 'COMPLIG', r.name, 'composite-ligand species; '
                     'humic type-A sites + %s' % r.src))
    for r in surf:
        rows.append((r.id, 'HFODLM', r.name, 'adsorbed species; source %s'
                     % r.src))
    rows.sort(key=lambda x: (x[0], x[1]))
    for i, f, n, w in rows:
        idl.append('%7d  %-15s %-12s  %s' % (i, f, n, w))
    out['IDLIST.TXT'] = idl

    # NOTES.txt
    n_ana = len(sec1) + len(sec2)
    notes = [
        'Installation database: contents and choices',
        '',
        'Built by database/generate.py from wateq4f.dat.',
        '',
        'Counts',
        '  components (COMP.DBS)            %d (plus 25 adsorption components)'
        % len(COMPONENTS),
        '  aqueous species (THERMO sect. 1) %d' % len(aq),
        '  minerals (TYPE6.DBS)             %d' % len(minerals),
        '  possible solids (THERMO sect. 4) %d' % len(possible),
        '  gases (GASES.DBS)                %d' % len(gases),
        '  redox couples (REDOX.DBS)        %d' % len(couples),
        '  analytic expressions             %d (%d minerals, %d others)'
        % (n_ana, len(sec1), len(sec2)),
        '  alkalinity factors (ALK.DBS)     %d' % len(alk_list),
        '  adsorbed species (HFODLM.ADS)    %d' % len(surf),
        '  composite-ligand species         %d (COMPLIG.DBS)' % len(ligands),
        '  error blocks (ERROR.DBS)         %d' % len(ERROR_TEXTS),
        '',
        'Left out',
    ]
    for s in sorted(notes_left_out):
        notes.append('  ' + s)
    notes += [
        '  exchange species (EXCHANGE_SPECIES): no exchanger component in our',
        '    basis; an ion-exchange model is defined by the user in briskel.',
        '  rate expressions (RATES): not thermodynamic data.',
        '  minerals not among the possible solids of THERMO section 4 (they',
        '    stay in TYPE6.DBS): every Al-bearing silicate, and the slow or',
        '    high-temperature phases ' + ', '.join(sorted(SLOW_PHASES)) + '.',
        '',
        'Conventions and judgement calls',
        '  Reactions are formation reactions from components; minerals and',
        '    gases are turned round from the source (log K, enthalpy and',
        '    analytic coefficients change sign), so calcite has log K +8.48.',
        '  The source CO2(aq) is kept as H2CO3 (3301401) = CO3-2 + 2 H+, its',
        '    water of hydration dropped (activity of water taken as 1 there).',
        '  The electron has charge 0 in COMP.DBS, so it counts in no charge',
        '    or ionic-strength sum; in the balance checks it counts as -1.',
        '    Couples and species with electrons carry their true charge.',
        '  HS- and HSeO3- are components, so H2S and SeO3-2 are written from',
        '    them (H2S = HS- + H+), not from sulfate or selenate plus e-.',
        '  ALK fields hold 2 a(CO3-2) - a(H+) for aqueous carbonate species;',
        '    minerals, gases, couples and adsorbed species carry 0.  ALK.DBS',
        '    holds the rest of the source alkalinity of every species and',
        '    component (H+ -1, Fe+3 -2, PO4-3 2, H3AsO4 -1, HS- 1, HSeO3- -1).',
        '  Analytic expressions combine with van \'t Hoff parts as',
        '    A1 += log K + DH/(R ln10 298.15), A3 += -DH/(R ln10); every',
        '    record built from a part with an expression (gases included)',
        '    gets the combined one.  The source evaluates them at T = t +',
        '    273.15 K, the model at t + 273.16 K; the 0.01 K offset moves',
        '    log K by at most 0.003 (aluminosilicates) over 0-100 C.',
        '  The LOGK field of a record with an expression holds the value',
        '    of the expression (as written in ANALYT.DBS) at 25 C, T =',
        '    298.16 K, to four decimals; the model takes a problem\'s log K',
        '    that differs from it as a change (a gas partial pressure, or',
        '    the user\'s own constant) and keeps it at every temperature.',
        '    H2S, Al(OH)3, Al(OH)4- and the S(-2)/S(6) couple move by 0.04',
        '    to 0.05 from the tabulated log K; H2S(g) follows H2S.',
        '  Reals are written with exactly the decimals of their field, as',
        '    unpackdb writes them (COMP.DBS, read only as text, keeps Ca+2',
        '    DHB 0.165), so packdb -> unpackdb -> packdb changes nothing.',
        '  The first ANALYT section holds %d minerals, more than the 20'
        % len(sec1),
        '    that an unextended saturation-index table holds.',
        '  MIN LOGK and MAX LOGK are not in the source and are written 0.',
        '  Adsorbed species: GFW and ALK 0; the psi0 component (813) takes',
        '    the charge of the surface species; strong sites are 811, weak',
        '    sites 812.  The arsenate, silicate and carbonate surface',
        '    reactions are rewritten into our components like the rest.',
        '  Natural organic matter: DOM (145) is one mole of humic type-A',
        '    (carboxylic) sites with charge -1; its species in COMPLIG.DBS',
        '    carry the mean log K (LOGK) and the standard deviation %.4f'
        % ligands[0].quant.dh,
        '    (DH) of one Gaussian distribution, from humic-sites.dat.  The',
        '    derivation and how the set compares with four discrete sites',
        '    are given in generate.py.',
        '  ALK.DBS lists %d species; the model takes every one of them'
        % len(alk_list),
        '    that a problem holds.',
        '  Alkalinity follows the source where its reference values for',
        '    states without a component differ from the sum over our',
        '    components (e- counted as +1):',
    ] + ['    ' + m for m in alk_mismatch] + [
        '  IDs: aqueous species and gases 10000 x major cation + 10 x other',
        '    major ion + digit in source order; minerals 100000 x class +',
        '    100 x major cation + digit; IDs the model\'s formulas name are',
        '    kept as those formulas assume (see IDLIST.TXT).',
    ]
    out['NOTES.txt'] = notes

    os.makedirs(outdir, exist_ok=True)
    for fname, ls in sorted(out.items()):
        with open(os.path.join(outdir, fname), 'w', newline='\n') as fh:
            fh.write('\n'.join(ls) + '\n')

    for s in sorted(notes_left_out):
        print('left out: ' + s)
    print('aqueous %d, minerals %d (possible %d), gases %d, couples %d, '
          'analytic %d (%d+%d), alkalinity %d, adsorbed %d'
          % (len(aq), len(minerals), len(possible), len(gases), len(couples),
             n_ana, len(sec1), len(sec2), len(alk_list), len(surf)))
    for m in alk_mismatch:
        print('alkalinity taken from the source: ' + m)
    lost = [r.name for r in surf if r.analytic_lost]
    if lost:
        print('adsorbed species written with van \'t Hoff only: ' +
              ', '.join(lost))
    return out


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    p.add_argument('--source', default=os.path.join(
        here, '..', '..', 'shared', 'data', 'wateq4f.dat'))
    p.add_argument('--humic', default=None)
    p.add_argument('--out', default=here)
    args = p.parse_args(argv)
    build(args.source, args.out, args.humic)
    return 0


if __name__ == '__main__':
    sys.exit(main())
