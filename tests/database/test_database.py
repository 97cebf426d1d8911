#!/usr/bin/env python3
"""Checks of the installation database in database/.

Run from the project root:  python3 tests/database/test_database.py [--source | --files]
The project root is taken from CORVANE_ROOT when set, else located from this
file.  The source compilation is looked for at CORVANE_SOURCE, else at
../shared/data/wateq4f.dat beside the project; checks that need it are
skipped when it is absent.  --source runs only the checks against the source
data, --files only the others, neither runs all.  The exit status is 77 (a
skip, as ctest counts it) when a check could not run and none failed, so
that a check that did not run is never reported as passed.
"""

import math
import os
import re
import sys
import tempfile
import unittest

ROOT = os.environ.get('CORVANE_ROOT') or os.path.abspath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
DB = os.path.join(ROOT, 'database')
SOURCE = os.environ.get('CORVANE_SOURCE') or os.path.join(
    ROOT, '..', 'shared', 'data', 'wateq4f.dat')
HAVE_SOURCE = os.path.isfile(SOURCE)
R_KCAL = 0.00198719
LN10 = math.log(10.0)


# ------------------------------------------------------------ file readers
def lines_of(name):
    with open(os.path.join(DB, name), 'rb') as fh:
        data = fh.read()
    assert b'\r' not in data, name
    return data.decode('ascii').split('\n')[:-1]


def num(field):
    field = field.strip()
    return float(field.replace('D', 'E')) if field else 0.0


def read_records(name, four_line=False):
    """Species records of a text database, as lists of sections."""
    ls = lines_of(name)
    i = 1 if four_line else 0
    sections, cur = [], []
    while i < len(ls):
        l1, l2 = ls[i].ljust(80), ls[i + 1].ljust(80)
        rec = {'id': int(l1[0:7]), 'name': l1[8:20].strip(),
               'dh': num(l1[20:30]), 'logk': num(l1[30:40]),
               'z': num(l1[56:61]), 'dha': num(l1[61:66]),
               'dhb': num(l1[66:71]), 'gfw': num(l1[71:80]),
               'alk': num(l2[0:5]), 'line1': ls[i]}
        if four_line:
            n = int(l2[5:7])
            text = l2[8:].ljust(72) + ls[i + 2].ljust(72)
            pairs = [(num(text[12 * k:12 * k + 7]),
                      int(text[12 * k + 8:12 * k + 11])) for k in range(n)]
            i += 4
        else:
            n = int(l2[6])
            text = l2[10:].ljust(70)
            step = 2
            if n > 5:
                text += ls[i + 2].ljust(70)
                step = 3
            pairs = [(num(text[14 * k:14 * k + 7]),
                      int(text[14 * k + 8:14 * k + 11])) for k in range(n)]
            i += step
        rec['pairs'] = pairs
        if rec['id'] == 0 and not four_line:
            sections.append(cur)
            cur = []
        else:
            cur.append(rec)
    if cur:
        sections.append(cur)
    return sections


def read_comp():
    out = {}
    for l in lines_of('COMP.DBS'):
        out[int(l[0:3])] = {'name': l[4:12].strip(), 'z': num(l[12:16]),
                            'gfw': num(l[38:47]), 'line': l}
    return out


def read_analyt():
    secs, cur = [], {}
    for l in lines_of('ANALYT.DBS'):
        i = int(l[0:7])
        if i == 0:
            secs.append(cur)
            cur = {}
            continue
        cur[i] = [num(l[8 + 11 * k:18 + 11 * k]) for k in range(7)]
    return secs


def read_idlist():
    src = {}
    for l in lines_of('IDLIST.TXT'):
        m = re.match(r'^\s*(\d+)\s+(\S+)\s+.*?(?:source species|source) '
                     r'(\S+)(?: \((.*)\))?$', l)
        if m:
            src[int(m.group(1))] = (m.group(3), m.group(4))
    return src


def analytic(a, t):
    return (a[0] + a[1] * t + a[2] / t + a[3] * math.log10(t) + a[4] * t * t
            + a[5] / (t * t) + a[6] / math.sqrt(t))


def vhoff(logk, dh, t):
    return logk - dh / (R_KCAL * LN10) * (1.0 / t - 1.0 / 298.15)


# ------------------------------------------------------------ formulas
def elements(formula):
    """Element counts of a formula such as CaSO4:2H2O or (UO2)3(OH)5+."""
    body = '' if formula == 'e-' else re.sub(r'[+-]\d*$', '', formula)
    total = {}
    for k, part in enumerate(body.split(':')):
        mult = 1.0
        m = re.match(r'^(\d+\.?\d*)', part) if k else None
        if m:
            mult, part = float(m.group(1)), part[m.end():]
        tokens = re.findall(r'[A-Z][a-z_]*|\(|\)|\d*\.?\d+', part)

        def group(i):
            out = {}
            while i < len(tokens) and tokens[i] != ')':
                if tokens[i] == '(':
                    sub, i = group(i + 1)
                    i += 1
                else:
                    sub, i = {tokens[i]: 1.0}, i + 1
                n = 1.0
                if i < len(tokens) and tokens[i][-1].isdigit():
                    n, i = float(tokens[i]), i + 1
                for e, v in sub.items():
                    out[e] = out.get(e, 0.0) + v * n
            return out, i
        for e, v in group(0)[0].items():
            total[e] = total.get(e, 0.0) + v * mult
    return {e: v for e, v in total.items() if abs(v) > 1e-9}


def charge_of(formula):
    m = re.search(r'([+-])(\d*)$', formula)
    if not m:
        return 0.0
    return (1 if m.group(1) == '+' else -1) * float(m.group(2) or 1)


# ------------------------------------------------------------ the source
class Source:
    """Log K of every source species and phase relative to the source's
    primary species, straight from its reaction lines."""

    def __init__(self, path):
        self.defs = {}
        block, cur, phase = None, None, None
        with open(path, encoding='latin-1') as fh:
            text = fh.read().splitlines()
        for raw in text:
            body = raw.split('#')[0].strip()
            if re.match(r'^[A-Z_]{4,}$', raw.rstrip()):
                block = raw.strip()
                continue
            if not body or block not in ('SOLUTION_SPECIES', 'PHASES',
                                         'SURFACE_SPECIES'):
                continue
            for piece in (p.strip() for p in body.split(';') if p.strip()):
                low = piece.lower()
                if '=' in piece and not low.startswith(('-', 'log_k')):
                    lhs, rhs = [[(float(m.group(1) or 1), m.group(2)) for m
                                 in re.finditer(r'(?:(\d+\.?\d*) )?(\S+)',
                                                side) if m.group(2) != '+']
                                for side in piece.split('=')]
                    if block == 'PHASES':
                        key, terms, sign = 'phase:' + phase, lhs[1:], -1.0
                        terms = [(-c, s) for c, s in terms] + rhs
                    else:
                        key, sign = rhs[0][1], 1.0
                        terms = lhs + [(-c, s) for c, s in rhs[1:]]
                    if [s for _, s in terms] == [key]:
                        cur = None
                        continue
                    cur = self.defs[key] = {'terms': terms, 'sign': sign,
                                            'logk': 0.0, 'dh': 0.0,
                                            'ana': None}
                elif block == 'PHASES' and not low.startswith(
                        ('-', 'log_k', 'delta_h')):
                    phase, cur = piece.split()[0], None
                elif cur is not None:
                    f = piece.split()
                    if f[0].lower() == 'log_k':
                        cur['logk'] = float(f[1])
                    elif f[0].lower() == 'delta_h':
                        unit = f[2].lower() if len(f) > 2 else 'kj'
                        cur['dh'] = float(f[1]) / (1 if unit == 'kcal'
                                                   else 4.184)
                    elif f[0].lower().startswith('-analytic'):
                        cur['ana'] = ([float(x) for x in f[1:]] + [0] * 6)[:6]

    def logk(self, sp, t=None):
        """log K of forming sp from the primary species at T (kelvin); the
        tabulated 25 C values when T is None."""
        d = self.defs.get(sp)
        if d is None:
            return 0.0
        if t is None:
            own = d['logk']
        elif d['ana'] is not None:
            a = d['ana']
            own = (a[0] + a[1] * t + a[2] / t + a[3] * math.log10(t)
                   + a[4] / t ** 2 + a[5] * t ** 2)
        else:
            own = vhoff(d['logk'], d['dh'], t)
        return d['sign'] * own + sum(c * self.logk(s, t) for c, s in
                                     d['terms'])

    def dh(self, sp):
        d = self.defs.get(sp)
        if d is None:
            return 0.0
        return d['sign'] * d['dh'] + sum(c * self.dh(s) for c, s in
                                         d['terms'])

    def vector(self, sp):
        d = self.defs.get(sp)
        if d is None:
            return {sp: 1.0}
        out = {}
        for c, s in d['terms']:
            for k, v in self.vector(s).items():
                out[k] = out.get(k, 0.0) + c * v
        return {k: v for k, v in out.items() if abs(v) > 1e-9}


# ------------------------------------------------------------ tests
def against_source(check):
    """Marks a check that compares the database with its source data."""
    check.against_source = True
    return check


class DatabaseFiles(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.thermo = read_records('THERMO.DBS')
        cls.type6 = read_records('TYPE6.DBS')
        cls.gases = read_records('GASES.DBS')
        cls.redox = read_records('REDOX.DBS')
        cls.complig = read_records('COMPLIG.DBS')
        cls.ads = read_records('HFODLM.ADS', four_line=True)[0]
        cls.comp = read_comp()
        cls.analyt = read_analyt()
        cls.srcname = read_idlist()
        cls.by_id = {}
        for sec in cls.thermo + cls.type6 + cls.gases + cls.redox:
            for r in sec:
                cls.by_id.setdefault(r['id'], r)
        cls.all_records = [r for sec in cls.thermo for r in sec] + \
            cls.type6[0] + cls.ads

    @against_source
    def test_regenerates_byte_identical(self):
        if not HAVE_SOURCE:
            self.skipTest('source compilation %s not present' % SOURCE)
        sys.path.insert(0, DB)
        import generate
        with tempfile.TemporaryDirectory() as tmp:
            saved = sys.stdout
            sys.stdout = open(os.devnull, 'w')
            try:
                generate.build(SOURCE, tmp)
            finally:
                sys.stdout.close()
                sys.stdout = saved
            for name in sorted(os.listdir(tmp)):
                with open(os.path.join(tmp, name), 'rb') as a, \
                        open(os.path.join(DB, name), 'rb') as b:
                    self.assertEqual(a.read(), b.read(), name)

    def test_sections_and_terminators(self):
        self.assertEqual(len(self.thermo), 5)
        self.assertEqual([len(s) for s in self.thermo[1:3]], [0, 0])
        for sec in (self.type6, self.gases, self.redox, self.complig):
            self.assertEqual(len(sec), 1)
        self.assertEqual(len(self.analyt), 2)
        self.assertEqual(lines_of('HFODLM.ADS')[0], '  2  %2d' % len(self.ads))
        for name in ('THERMO.DBS', 'TYPE6.DBS', 'GASES.DBS', 'REDOX.DBS',
                     'ANALYT.DBS', 'ALK.DBS', 'COMP.DBS', 'ERROR.DBS',
                     'HFODLM.ADS', 'COMPLIG.DBS'):
            for l in lines_of(name):     # analytic lines: 8 + 7 x 11
                self.assertLessEqual(len(l), 84 if name == 'ANALYT.DBS'
                                     else 80, (name, l))
        for r in self.all_records:
            self.assertEqual(len(r['line1']), 80, r['name'])
            self.assertLessEqual(len(r['pairs']), 9, r['name'])

    def test_counts(self):
        cases = [(len(self.thermo[0]), 290, 320), (len(self.type6[0]), 300,
                                                   320),
                 (len(self.gases[0]), 8, 8), (len(self.redox[0]), 11, 11),
                 (len(self.ads), 50, 54)]
        for n, lo, hi in cases:
            self.assertTrue(lo <= n <= hi, (n, lo, hi))
        solids = {r['id'] for r in self.thermo[3]}
        self.assertTrue(solids < {r['id'] for r in self.type6[0]})
        # slow phases stay out of the possible solids
        for name in ('Dolomite', 'Quartz', 'Albite', 'Kaolinite'):
            ids = [r['id'] for r in self.type6[0] if r['name'] == name]
            self.assertEqual(len(ids), 1, name)
            self.assertNotIn(ids[0], solids, name)
        section5 = {r['id'] for r in self.thermo[4]}
        self.assertEqual(section5, {r['id'] for r in self.gases[0]}
                         | {r['id'] for r in self.redox[0]})

    def test_components_exist(self):
        for r in self.all_records:
            for c, cid in r['pairs']:
                self.assertIn(cid, self.comp, r['name'])
        self.assertEqual(self.comp[1]['z'], 0.0)
        for cid, name in ((1, 'E-1'), (2, 'H2O'), (330, 'H+1'), (140, 'CO3-2'),
                          (281, 'Fe+3'), (811, 'ADS1TYP1'), (853, 'ADS5PSIo'),
                          (855, 'ADS5PSId'), (145, 'DOM')):
            self.assertEqual(self.comp[cid]['name'], name)
        for cid, c in self.comp.items():
            self.assertIn('.', c['line'][38:47], cid)

    def test_ids_and_names_unique(self):
        for sections in (self.thermo, self.type6, self.gases, self.redox,
                         [self.ads]):
            recs = [r for s in sections for r in s]
            ids = [r['id'] for r in recs]
            self.assertEqual(len(ids), len(set(ids)))
            for sec in sections:
                names = [r['name'] for r in sec]
                self.assertEqual(len(names), len(set(names)))
        seen = {}
        for r in self.all_records + self.gases[0] + self.redox[0]:
            self.assertNotIn(r['id'], self.comp)
            if r['id'] in seen:     # the same record wherever it appears
                self.assertEqual(seen[r['id']], (r['line1'], r['pairs']))
            seen[r['id']] = (r['line1'], r['pairs'])
        for r in self.ads:
            self.assertTrue(8110000 <= r['id'] <= 8129999, r['id'])

    def test_charge_and_element_balance(self):
        comp_el = {}
        for cid, (src, _) in self.srcname.items():
            if cid < 1000:
                comp_el[cid] = elements(src)
        comp_el.update({1: {}, 811: {'Hfo_s': 1, 'O': 1, 'H': 1},
                        812: {'Hfo_w': 1, 'O': 1, 'H': 1}, 813: {}})
        zc = {cid: c['z'] for cid, c in self.comp.items()}
        zc[1] = -1.0
        for r in self.all_records + self.redox[0]:
            z = sum(c * zc[k] for c, k in r['pairs'] if k != 813)
            self.assertAlmostEqual(z, r['z'], 6, r['name'])
            src, formula = self.srcname[r['id']]
            if r['id'] in {x['id'] for x in self.redox[0]}:
                want = {}
            elif r['name'] == 'H2CO3':
                want = elements('H2CO3')
            else:
                want = elements(formula or src)
            got = {}
            for c, k in r['pairs']:
                for e, v in comp_el[k].items():
                    got[e] = got.get(e, 0.0) + c * v
            for e in set(got) | set(want):
                self.assertAlmostEqual(got.get(e, 0), want.get(e, 0), 6,
                                       (r['name'], e))
        for r in self.ads:      # psi0 coefficient = charge of the species
            psi = dict((k, c) for c, k in r['pairs']).get(813, 0.0)
            self.assertEqual(psi, r['z'], r['name'])

    def test_ids_named_by_the_model_formulas(self):
        # stoichiometry each formula assumes, from its powers of h and e
        cases = [
            (3301400, {140: 1, 330: 1}), (3301401, {140: 1, 330: 2}),
            (3301403, {140: 1, 330: 2, 2: -1}), (3307320, {732: 1, 330: 1}),
            (3307300, {730: 1, 330: 1}), (3300020, {2: 1, 330: -1}),
            (303300, {30: 1, 2: 1, 330: -1}), (303301, {30: 1, 2: 2, 330: -2}),
            (303303, {30: 1, 2: 3, 330: -3}), (303302, {30: 1, 2: 4, 330: -4}),
            (2813300, {281: 1, 2: 1, 330: -1}),
            (2813301, {281: 1, 2: 2, 330: -2}),
            (2813302, {281: 1, 2: 3, 330: -3}),
            (2813303, {281: 1, 2: 4, 330: -4}),
            (2803300, {280: 1, 2: 1, 330: -1}),
            (2803302, {280: 1, 2: 2, 330: -2}),
            (4703300, {470: 1, 2: 1, 330: -1}),
            (4703301, {470: 1, 2: 3, 330: -3}),
            (3305800, {580: 1, 330: 1}), (3305801, {580: 1, 330: 2}),
            (3300611, {61: 1, 330: -1}), (3300612, {61: 1, 330: -2}),
            (3300613, {61: 1, 330: -3}), (3300600, {60: 1, 330: -1}),
            (3300601, {60: 1, 330: -2}), (3300602, {60: 1, 330: -3}),
            (3300603, {60: 1, 330: 1}), (3307700, {770: 1, 330: -1}),
            (3307701, {770: 1, 330: -2}), (3307600, {760: 1, 330: 1}),
            (3307610, {761: 1, 330: 1}), (3307611, {761: 1, 330: -1}),
            (3307620, {762: 1, 330: 1}),
            (4700020, {470: 1, 2: 4, 330: -8, 1: -5}),
            (4700021, {470: 1, 2: 4, 330: -8, 1: -4}),
            (2313300, {231: 1, 2: 1, 330: -1}),
            (2313301, {231: 1, 2: 2, 330: -2}),
            (2313302, {231: 1, 2: 3, 330: -3}),
            (2313303, {231: 1, 2: 4, 330: -4}),
            (2313304, {231: 2, 2: 2, 330: -2}),
            (2802810, {281: 1, 1: 1, 280: -1}),
            (4704710, {471: 1, 1: 1, 470: -1}),
            (2302310, {231: 1, 1: 1, 230: -1}),
            (600610, {61: 1, 330: 2, 1: 2, 2: -1, 60: -1}),
            (7307320, {732: 1, 330: 9, 1: 8, 2: -4, 730: -1}),
            (7607610, {761: 1, 330: 6, 1: 6, 2: -3, 760: -1}),
            (7617620, {762: 1, 330: 3, 1: 2, 2: -1, 761: -1}),
            (4904910, {491: 1, 330: 8, 1: 6, 2: -2, 490: -1}),
            (4914920, {492: 1, 330: 2, 1: 2, 2: -1, 491: -1}),
            (1401410, {140: 1, 330: 10, 1: 8, 2: -3, 141: -1}),
            (8908920, {892: 1, 330: 4, 1: 2, 2: -2, 890: -1}),
            (4903300, {490: 1, 330: -1}),
            (3304920, {492: 2, 1: 10, 330: 12, 2: -6}),
            (8903300, {890: 1, 2: 1, 330: -1}), (8903301, {890: 1, 2: 2, 330: -2}),
            (8903302, {890: 1, 2: 3, 330: -3}), (8903303, {890: 1, 2: 4, 330: -4}),
            (8923300, {892: 1, 2: 1, 330: -1}), (8923303, {892: 1, 2: 3, 330: -3}),
            (8923304, {892: 1, 2: 4, 330: -4}),
        ]
        for sid, want in cases:
            got = {k: c for c, k in self.by_id[sid]['pairs']}
            self.assertEqual(got, want, sid)
        self.assertEqual(self.by_id[5015000]['name'], 'Calcite')

    def analytic_of(self, sid):
        return self.analyt[0].get(sid) or self.analyt[1].get(sid)

    def test_spot_values(self):
        # ID, log K, DH (kcal) as the source gives them.  A record with an
        # analytic expression carries the expression's value at 25 C, which
        # lies within a few thousandths of the tabulated log K (H2S and the
        # S(-2)/S(6) couple built from it: 0.05).
        cases = [
            (3301400, 10.329, -3.561), (3301401, 16.681, -5.738),
            (5015000, 8.48, 2.297), (3301403, 18.149, -5.738 + 4.776),
            (2802810, 13.02, -9.68), (4704710, 25.51, -25.8),
            (2302310, 2.72, 1.65), (7307320, 40.644 - 6.994, -65.44 + 5.3),
        ]
        for sid, logk, dh in cases:
            delta = 0.06 if sid == 7307320 else 0.001
            if self.analytic_of(sid) is None:
                delta = 1e-6
            self.assertAlmostEqual(self.by_id[sid]['logk'], logk, delta=delta,
                                   msg=sid)
            self.assertAlmostEqual(self.by_id[sid]['dh'], dh, 4, sid)
        named = {r['name']: r for r in self.type6[0]}
        for name, logk, dh in (('Gypsum', 4.58, 0.109),
                               ('Dolomite', 17.09, 9.436),
                               ('Gibbsite', -8.11, 22.8)):
            r = named[name]
            delta = 1e-6 if self.analytic_of(r['id']) is None else 0.001
            self.assertAlmostEqual(r['logk'], logk, delta=delta, msg=name)
            self.assertAlmostEqual(r['dh'], dh, 6)

    def test_logk_at_25_is_the_value_of_the_expression(self):
        # The model corrects a constant with an expression by the expression and
        # keeps a problem's change to it; "no change" must therefore be exactly
        # the database's own value, to the four decimals of the LOGK field.
        t25 = 25.0 + 273.16
        seen = 0
        for r in self.all_records + self.gases[0] + self.redox[0]:
            a = self.analytic_of(r['id'])
            if a is None:
                continue
            seen += 1
            self.assertLessEqual(abs(r['logk'] - analytic(a, t25)), 0.5e-4 + 1e-9,
                                 r['name'])
        self.assertGreater(seen, 70)
        for gid in (3301403, 3300022, 3307302, 4903301):
            self.assertIsNotNone(self.analytic_of(gid), gid)

    def test_gases_agree_with_their_aqueous_species(self):
        # H2S(g) and NH3(g) at 25 C: the gas constant is the aqueous species'
        # constant (as the model uses it) plus the source's gas step.  The step
        # is a van 't Hoff term referred to 298.15 K, which the model's 25 C
        # (298.16 K) moves by up to 2e-4.
        for gas, aq, step in ((3307302, 3307300, 0.997), (4903301, 4903300, -1.77),
                              (3301403, 3301401, 1.468)):
            self.assertAlmostEqual(self.by_id[gas]['logk'],
                                   self.by_id[aq]['logk'] + step, delta=3e-4,
                                   msg=gas)

    def test_fields_carry_the_decimals_of_the_layout(self):
        # unpackdb writes each real with its field's decimals; a value written
        # with more would change THERMO.UNF on the way back.
        fields = [(20, 30, 4), (30, 40, 4), (40, 48, 3), (48, 56, 3),
                  (56, 61, 2), (61, 66, 2), (66, 71, 2), (71, 80, 4)]

        def decimals(f):
            f = f.strip()
            return len(f.split('.')[1]) if '.' in f else 0
        for name in ('THERMO.DBS', 'TYPE6.DBS', 'GASES.DBS', 'REDOX.DBS',
                     'COMPLIG.DBS'):
            for sec in read_records(name):
                for r in sec:
                    for a, b, d in fields:
                        self.assertLessEqual(decimals(r['line1'][a:b]), d,
                                             (name, r['name'], a))
        hco3 = self.by_id[3301400]
        self.assertEqual((hco3['z'], hco3['dha'], hco3['dhb'], hco3['alk']),
                         (-1.0, 5.4, 0.0, 1.0))
        self.assertEqual(self.comp[150]['line'][20:30], ' 5.000.165')

    def test_alkalinity_factors(self):
        alk = {int(l[0:7]): num(l[8:13]) for l in lines_of('ALK.DBS')}
        self.assertEqual(alk.pop(0), 0.0)
        self.assertEqual(lines_of('ALK.DBS')[-1].split(), ['0', '0.00'])
        cases = [(330, -1), (3300020, 1), (281, -2), (580, 2), (61, -1),
                 (730, 1), (3305800, 1), (3305801, 0), (303300, 1),
                 (303302, 4), (2813300, -1), (2813301, 0), (2813303, 2),
                 (3301400, 0), (140, 0)]
        for sid, f in cases:
            self.assertEqual(alk.get(sid, 0.0), f, sid)
        for sid, f in ((3301400, 1), (3301401, 0), (2813300, 0)):
            self.assertEqual(self.by_id[sid]['alk'], f, sid)
        # acid mine water (reference A3): the species holding >1 % of their
        # element give the source's alkalinity to within their share
        name = {r['name']: r['id'] for r in self.thermo[0]}
        name.update({'H+': 330, 'Fe+3': 281})
        molal = {'H+': 1.131e-03, 'OH-': 7.903e-12, 'Fe+3': 2.516e-05,
                 'FeSO4+': 3.595e-04, 'FeOH+2': 7.040e-05,
                 'Fe(SO4)2-': 2.965e-05, 'Fe(OH)2+': 1.249e-05,
                 'HSO4-': 3.872e-04}
        total = sum(alk.get(name[s], 0.0) * m for s, m in molal.items())
        self.assertAlmostEqual(total / -2.430e-03, 1.0, delta=0.015)

    @against_source
    def test_values_against_source(self):
        if not HAVE_SOURCE:
            self.skipTest('source compilation %s not present' % SOURCE)
        src = Source(SOURCE)
        comp_src = {cid: s for cid, (s, _) in self.srcname.items()
                    if cid < 1000}
        comp_src.update({811: 'Hfo_sOH', 812: 'Hfo_wOH'})
        ana = dict(self.analyt[0])
        ana.update(self.analyt[1])
        mineral_ids = {r['id'] for r in self.type6[0]}
        gas_ids = {r['id'] for r in self.gases[0]}
        for r in self.all_records + self.gases[0] + self.redox[0]:
            pairs = [(c, k) for c, k in r['pairs'] if k != 813]
            sp = self.srcname[r['id']][0]
            if r['id'] in {x['id'] for x in self.redox[0]}:
                species = []        # ox + n e- + ... - red: balanced
            elif r['id'] in mineral_ids or r['id'] in gas_ids:
                species = [(1.0, 'phase:' + sp)]
            else:
                species = [(1.0, sp)]
            # same reaction as the source, in the source's primary species
            vec = {}
            for c, s in species:
                for k, v in src.vector(s).items():
                    vec[k] = vec.get(k, 0) + c * v
            for c, k in pairs:
                for p, v in src.vector(comp_src[k]).items():
                    vec[p] = vec.get(p, 0) - c * v
            extra = {k: v for k, v in vec.items() if abs(v) > 1e-6
                     and not (k == 'H2O' and sp == 'CO2')}
            self.assertEqual(extra, {}, r['name'])

            def src_logk(t):
                k = sum(c * src.logk(s, t) for c, s in species)
                return k - sum(c * src.logk(comp_src[kk], t)
                               for c, kk in pairs)
            if r['id'] not in ana:      # else the expression's value
                self.assertAlmostEqual(r['logk'], src_logk(None), 4, r['name'])
            self.assertAlmostEqual(r['dh'], sum(c * src.dh(s) for c, s in
                                                species) -
                                   sum(c * src.dh(comp_src[k])
                                       for c, k in pairs), 4, r['name'])
            if r['id'] in ana:
                self.assertEqual(r['id'] in self.analyt[0],
                                 r['id'] in mineral_ids, r['name'])
            for t in range(0, 101, 5):
                tk = t + 273.15
                mine = analytic(ana[r['id']], tk) if r['id'] in ana \
                    else vhoff(r['logk'], r['dh'], tk)
                self.assertAlmostEqual(mine, src_logk(tk), delta=0.0005,
                                       msg=(r['name'], t))

    def test_mineral_log_k_against_reference(self):
        # log K of dissolution that the reference run used (README, set A)
        cases = [('Calcite', 25, -8.480), ('Aragonite', 25, -8.336),
                 ('Dolomite', 25, -17.090), ('Gypsum', 25, -4.581),
                 ('Dolomite(d)', 25, -16.540), ('Calcite', 10, -8.410),
                 ('Dolomite', 10, -16.724), ('Gypsum', 10, -4.591),
                 ('Fluorite', 10, -10.797), ('Chalcedony', 10, -3.735),
                 ('Quartz', 10, -4.213), ('Dolomite(d)', 10, -16.109),
                 ('Fe(OH)3(a)', 20, 4.891), ('Goethite', 20, -0.819),
                 ('Gibbsite', 20, 8.395), ('Jurbanite', 20, -3.230),
                 ('Melanterite', 20, -2.272), ('Gypsum', 20, -4.581)]
        named = {r['name']: r for r in self.type6[0]}
        for name, t, want in cases:
            r = named[name]
            tk = t + 273.15
            a = self.analyt[0].get(r['id'])
            logk = analytic(a, tk) if a else vhoff(r['logk'], r['dh'], tk)
            self.assertAlmostEqual(-logk, want, delta=0.0015,
                                   msg=(name, t))

    def test_error_texts(self):
        ls = lines_of('ERROR.DBS')
        found, i = {}, 0
        while i < len(ls):
            head = ls[i]
            self.assertRegex(head, r'^.{7}[ \d]\d [ \d]\d$')
            n = int(head[10:12])
            found[int(head[7:9])] = ls[i + 1:i + 1 + n]
            i += 1 + n
        self.assertEqual(sorted(found), list(range(1, 16)))
        for num_, text in found.items():
            self.assertTrue(text and all(0 < len(t) <= 78 for t in text))
        for num_, word in ((2, '100'), (5, '81'), (5, '24'), (7, 'column'),
                           (8, '30 percent'), (13, 'option 5'), (14, 'option 6'),
                           (15, 'alkalinity')):
            self.assertIn(word, ' '.join(found[num_]), num_)


HUMIC = os.path.join(os.path.dirname(SOURCE), 'humic-sites.dat')


class CompositeLigands(unittest.TestCase):
    """COMPLIG.DBS: natural organic matter (DOM, 145) as one Gaussian
    distribution over the humic type-A sites of humic-sites.dat."""

    METALS = {'Mg+2': 460, 'Ca+2': 150, 'Ni+2': 540, 'Cu+2': 231,
              'Zn+2': 950, 'Cd+2': 160, 'Pb+2': 600}

    @classmethod
    def setUpClass(cls):
        cls.recs = read_records('COMPLIG.DBS')[0]
        cls.comp = read_comp()

    def test_records_follow_the_conventions(self):
        self.assertEqual(self.comp[145]['z'], -1.0)
        self.assertEqual(len(self.recs), 1 + len(self.METALS))
        others = {r['id'] for r in read_records('THERMO.DBS')[0]}
        sigma = {r['dh'] for r in self.recs}
        self.assertEqual(len(sigma), 1)          # one distribution
        for r in self.recs:
            pairs = {k: c for c, k in r['pairs']}
            self.assertEqual(pairs.pop(145), 1.0, r['name'])
            (other, coef), = pairs.items()
            self.assertEqual(coef, 1.0)
            self.assertEqual(r['id'], 1450000 + 10 * other, r['name'])
            self.assertNotIn(r['id'], others)
            self.assertEqual(r['z'], self.comp[other]['z'] - 1.0, r['name'])
            self.assertEqual(r['alk'], 0.0)
        idlist = '\n'.join(lines_of('IDLIST.TXT'))
        for r in self.recs:
            self.assertRegex(idlist, r'(?m)^%7d  COMPLIG +%s ' % (
                r['id'], re.escape(r['name'])))

    @against_source
    def test_parameters_are_derived_from_the_humic_constants(self):
        if not os.path.isfile(HUMIC):
            self.skipTest('humic constants %s not present' % HUMIC)
        # Read independently of the generator: proton constants of the
        # monodentate sites a-d and the metals' exchange constants there.
        with open(HUMIC, encoding='latin-1') as fh:
            text = '\n'.join(l.split('#')[0] for l in fh.read().splitlines())
        pk = {m.group(1): -float(m.group(2)) for m in re.finditer(
            r'H_([a-d])H = H_\1- \+ H\+; log_k (\S+)', text)}
        self.assertEqual(sorted(pk), ['a', 'b', 'c', 'd'])
        mean = sum(pk.values()) / 4
        sd = math.sqrt(sum((v - mean) ** 2 for v in pk.values()) / 4)
        self.assertAlmostEqual(mean, 3.26, 9)
        by_other = {[k for _, k in r['pairs'] if k != 145][0]: r
                    for r in self.recs}
        self.assertAlmostEqual(by_other[330]['logk'], mean, delta=0.5e-4)
        for r in self.recs:
            self.assertAlmostEqual(r['dh'], sd, delta=0.5e-4, msg=r['name'])
        for ion, cid in self.METALS.items():
            ex = [float(m.group(2)) for m in re.finditer(
                r'H_([a-d])H \+ %s = \S+ \+ H\+; log_k (\S+)'
                % re.escape(ion), text)]
            self.assertEqual(len(ex), 4, ion)
            self.assertAlmostEqual(by_other[cid]['logk'], sum(ex) / 4 + mean,
                                   delta=0.5e-4, msg=ion)


def checks(suite, source):
    """The checks of a suite that compare with the source data (source True), the
    others (False), or all (None)."""
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from checks(test, source)
        elif source is None or source == getattr(
                getattr(test, test._testMethodName), 'against_source', False):
            yield test


def main(args):
    if args not in ([], ['--source'], ['--files']):
        sys.exit('usage: test_database.py [--source | --files]')
    source = {'--source': True, '--files': False}.get(args[0]) if args else None
    suite = unittest.TestSuite(checks(
        unittest.defaultTestLoader.loadTestsFromModule(sys.modules[__name__]),
        source))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        return 1
    return 77 if result.skipped else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
