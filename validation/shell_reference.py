#!/usr/bin/python3
"""Slabs against an independent shell model and plate theory.

For each slab below the script writes the slab description, runs
lorvana-cli on it at several grid spacings, builds the same slab as a
CalculiX shell model (S8R, linear static), and prints lorvana, the shell
and the closed form side by side: plate theory where one exists (Navier's
series for the simply supported rectangle, Lévy's for the rectangle free
on two edges, Timoshenko and Woinowsky-Krieger's table for the clamped
square).

The shell model is the reference: it knows nothing of the grid. It is
checked against Navier's series before anything else is compared with it,
and each shell figure is given with its change on halving the element
size, which says how far it has converged.

    validation/shell_reference.py [--quick] [--lorvana PATH] [--keep DIR] [--only N,N]

--quick takes the coarsest spacings and meshes only (for ctest); without
it the whole table takes a few minutes. Exits 77 when CalculiX (ccx) is
not installed, 1 when the shell model fails its own checks.

Signs throughout are lorvana's: Z up, w up positive, loads negative
downwards, moments per width sagging positive, reactions up positive.
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# -- the slabs ---------------------------------------------------------------


class Slab:
    """A slab as both models see it: a rectilinear outline, the support of
    each outline edge, point columns, beams under the slab, and a uniform
    area load and point forces (negative downwards)."""

    def __init__(self, name, outline, edges, E=3e7, nu=0.2, h=0.2, q=0.0,
                 columns=(), beams=(), points=()):
        self.name = name
        self.outline = outline          # [(x, y), ...], edge k from vertex k
        self.edges = edges              # 'simple' | 'fixed' | 'free' per edge
        self.E, self.nu, self.h, self.q = E, nu, h, q
        self.columns = list(columns)    # [(x, y)], pinned
        self.beams = list(beams)        # [(x1, y1, x2, y2, width, depth)]
        self.points = list(points)      # [(p, x, y)]

    @property
    def D(self):
        return self.E * self.h ** 3 / (12 * (1 - self.nu ** 2))

    def edge_segments(self):
        n = len(self.outline)
        return [(self.outline[k], self.outline[(k + 1) % n]) for k in range(n)]


# -- plate theory ------------------------------------------------------------


def navier(a, b, q, D, nu, x, y, terms=401):
    """Kirchhoff plate, simply supported a x b under uniform q (downwards
    positive here): deflection (downwards) and mx, my (sagging) at (x, y)
    by Navier's double series over odd m, n up to terms; the moments' terms
    fall as 1/(m·n·(m² + n²)), so 200 of each leave about 1e-5 of them."""
    w = mx = my = 0.0
    for m in range(1, terms + 1, 2):
        am = m * math.pi / a
        for n in range(1, terms + 1, 2):
            bn = n * math.pi / b
            c = 16 * q / (math.pi ** 2 * m * n * (am ** 2 + bn ** 2) ** 2 * D) * math.sin(am * x) * math.sin(bn * y)
            w += c
            mx += D * c * (am ** 2 + nu * bn ** 2)
            my += D * c * (bn ** 2 + nu * am ** 2)
    return w, mx, my


def navier_shear_deflection(slab, a, b, x, y):
    """The simply supported plate with transverse shear (Mindlin, k = 5/6):
    on a polygon with hard simple supports its deflection is Kirchhoff's
    plus the moment sum M = (mx + my)/(1 + nu) over kGh, and its moments
    are Kirchhoff's (Wang's relation). This is what a shell of thickness h
    should converge to; it is how the shell model is checked."""
    q = -slab.q
    w, mx, my = navier(a, b, q, slab.D, slab.nu, x, y)
    G = slab.E / (2 * (1 + slab.nu))
    return w + (mx + my) / (1 + slab.nu) / (5 / 6 * G * slab.h)


def levy_free(a, b, q, D, nu, x, y, terms=401):
    """Kirchhoff plate simply supported on x = 0 and x = a, free on y = 0
    and y = b, under uniform q (downwards positive here): deflection
    (downwards) and mx, my (sagging) at (x, y) by Lévy's single series
    (Timoshenko and Woinowsky-Krieger, art. 47). For each odd m,
    w = (c + A cosh αη + B αη sinh αη) sin αx with η = y − b/2, α = mπ/a and
    c = 4qa⁴/(m⁵π⁵D); A and B make my and the Kirchhoff shear zero at the
    free edges."""
    w = mx = my = 0.0
    eta = y - b / 2
    for m in range(1, terms + 1, 2):
        al = m * math.pi / a
        c = 4 * q / (m * math.pi * D * al ** 4)
        t = al * b / 2
        if t > 300:
            break
        ch, sh = math.cosh(t), math.sinh(t)
        # my = 0: A(1 − ν)cosh t + B(2 cosh t + (1 − ν) t sinh t) = ν c
        # Vy = 0: −A(1 − ν)sinh t + B((1 + ν) sinh t − (1 − ν) t cosh t) = 0
        a11, a12 = (1 - nu) * ch, 2 * ch + (1 - nu) * t * sh
        a21, a22 = -(1 - nu) * sh, (1 + nu) * sh - (1 - nu) * t * ch
        det = a11 * a22 - a12 * a21
        A = nu * c * a22 / det
        B = -nu * c * a21 / det
        u = al * eta
        Y = c + A * math.cosh(u) + B * u * math.sinh(u)
        Y2 = al ** 2 * (A * math.cosh(u) + B * (2 * math.cosh(u) + u * math.sinh(u)))
        s = math.sin(al * x)
        w += Y * s
        mx += D * (al ** 2 * Y - nu * Y2) * s
        my += D * (nu * al ** 2 * Y - Y2) * s
    return w, mx, my


# Timoshenko and Woinowsky-Krieger, table 35, square plate clamped on all
# edges under uniform q, nu = 0.3: centre deflection, centre moment, moment
# at the middle of an edge. The deflection (in D) and the edge moment (where
# the curvature along the edge is zero) do not depend on nu; the centre
# moment, where both curvatures are equal, scales with (1 + nu).
CLAMPED_W, CLAMPED_M_CENTRE_03, CLAMPED_M_EDGE = 0.00126, 0.0231, -0.0513


# -- lorvana -----------------------------------------------------------------


def lorvana_description(slab, spacing):
    lines = ['*LORVANA SLAB 1',
             f'# {slab.name}',
             'UNITS kN m',
             f'MATERIAL E {slab.E:g} NU {slab.nu:g}',
             f'THICKNESS {slab.h:g}',
             f'SPACING {spacing:g}',
             'OUTLINE ' + ' '.join(f'{x:g} {y:g}' for x, y in slab.outline)]
    for kind in ('fixed', 'free'):
        ks = [str(k + 1) for k, e in enumerate(slab.edges) if e == kind]
        if ks:
            lines.append(f'EDGE {",".join(ks)} {kind.upper()}')
    for x1, y1, x2, y2, b, d in slab.beams:
        lines.append(f'BEAM {x1:g} {y1:g} {x2:g} {y2:g} WIDTH {b:g} DEPTH {d:g}')
    for x, y in slab.columns:
        lines.append(f'COLUMN {x:g} {y:g} PINNED')
    if slab.q:
        lines.append(f'AREA {slab.q:g}')
    for p, x, y in slab.points:
        lines.append(f'POINT {p:g} {x:g} {y:g}')
    return '\n'.join(lines) + '\n'


def json_member(text, key, last=False):
    """One top-level member of lorvana's JSON document, decoded alone: the
    document holds every station of every bar, hundreds of megabytes on a
    fine grid, of which only the model's nodes and the slab are wanted."""
    mark = f'"{key}":'
    at = text.rfind(mark) if last else text.find(mark)
    if at < 0:
        raise RuntimeError(f'no "{key}" in the JSON document')
    at += len(mark)
    while text[at] in ' \t\r\n':
        at += 1
    return json.JSONDecoder().raw_decode(text, at)[0]


class LorvanaResult:
    def __init__(self, path):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        model = json_member(text, 'model')
        slab = json_member(text, 'slab', last=True)
        self.where = {(round(n['x'], 6), round(n['y'], 6)): n['node']
                      for n in model['nodes']}
        case = slab['cases'][0]
        self.nodes = {n['node']: n for n in case['nodes']}
        self.reactions = case['reactions']
        self.nodes_count = len(model['nodes'])

    def at(self, x, y):
        node = self.where.get((round(x, 6), round(y, 6)))
        return None if node is None else self.nodes[node]

    def value(self, what, x, y):
        node = self.at(x, y)
        return None if node is None else node[what]


def run_lorvana(cli, slab, spacing, work):
    base = os.path.join(work, f'lorvana-{spacing:g}')
    with open(base + '.txt', 'w', encoding='utf-8') as f:
        f.write(lorvana_description(slab, spacing))
    subprocess.run([cli, base + '.txt', base + '.report.txt', '--json', base + '.json'],
                   check=True, stdout=subprocess.DEVNULL)
    result = LorvanaResult(base + '.json')
    os.remove(base + '.json')
    return result


# -- the shell model ---------------------------------------------------------


def inside(polygon, x, y):
    """Even-odd rule; (x, y) is never on an edge here (a cell's centre)."""
    hit = False
    n = len(polygon)
    for k in range(n):
        (x1, y1), (x2, y2) = polygon[k], polygon[(k + 1) % n]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


class ShellMesh:
    """S8R elements of size e on the cells of a square grid that fall inside
    the outline; every coordinate of the slab must be a multiple of e. Nodes
    are keyed by their position in half-cells, corner and midside alike."""

    def __init__(self, slab, e):
        self.e = e
        coords = [c for v in slab.outline for c in v]
        coords += [c for col in slab.columns for c in col]
        coords += [c for bm in slab.beams for c in bm[:4]]
        coords += [c for p in slab.points for c in p[1:]]
        for c in coords:
            if abs(c / e - round(c / e)) > 1e-9:
                raise ValueError(f'{slab.name}: {c} is not on the {e} m mesh')
        xs = [x for x, _ in slab.outline]
        ys = [y for _, y in slab.outline]
        i0, i1 = round(min(xs) / e), round(max(xs) / e)
        j0, j1 = round(min(ys) / e), round(max(ys) / e)
        self.ids = {}
        self.elements = []
        for i in range(i0, i1):
            for j in range(j0, j1):
                if inside(slab.outline, (i + 0.5) * e, (j + 0.5) * e):
                    I, J = 2 * i, 2 * j
                    corners = [(I, J), (I + 2, J), (I + 2, J + 2), (I, J + 2)]
                    mids = [(I + 1, J), (I + 2, J + 1), (I + 1, J + 2), (I, J + 1)]
                    self.elements.append([self.node(k) for k in corners + mids])

    def node(self, key):
        if key not in self.ids:
            self.ids[key] = len(self.ids) + 1
        return self.ids[key]

    def key(self, x, y):
        return (round(2 * x / self.e), round(2 * y / self.e))

    def id(self, x, y):
        return self.ids[self.key(x, y)]

    def on_segment(self, p, q):
        """The mesh's nodes on the segment p-q (along X or Y), in order."""
        (a, b), (c, d) = self.key(*p), self.key(*q)
        steps = max(abs(c - a), abs(d - b))
        keys = [(a + (c - a) * k // steps, b + (d - b) * k // steps) for k in range(steps + 1)]
        return [self.ids[k] for k in keys if k in self.ids]

    def direct_loads(self, q):
        """The consistent nodal forces of a uniform pressure q on the S8R
        elements: -1/12 of an element's load at each corner, 1/3 at each
        midside. CalculiX's reaction output is K·u, which at a held node
        still contains the load applied there; these take it out."""
        f = {}
        share = q * self.e ** 2
        for nodes in self.elements:
            for k, n in enumerate(nodes):
                f[n] = f.get(n, 0.0) + share * (-1 / 12 if k < 4 else 1 / 3)
        return f


def write_shell_model(slab, mesh, path, probes):
    """The CalculiX input: the slab as S8R shells at its mid-surface, beams
    as B32R elements sharing the slab's nodes with their section offset
    below the slab (so the slab is their flange and the two are tied
    rigidly), and hard simple supports: a SIMPLE edge holds the deflection
    and the rotation about the edge's normal (the slope along the edge),
    which is what the grid holds too."""
    held = {}    # node -> set of degrees of freedom

    def hold(n, dofs):
        held.setdefault(n, set()).update(dofs)

    edge_nodes = []
    for (p, q), kind in zip(slab.edge_segments(), slab.edges):
        nodes = mesh.on_segment(p, q)
        edge_nodes.append(nodes)
        along_x = p[1] == q[1]
        if kind == 'simple':
            for n in nodes:
                hold(n, {3, 5 if along_x else 4})
        elif kind == 'fixed':
            for n in nodes:
                hold(n, {1, 2, 3, 4, 5, 6})
    column_nodes = [mesh.id(x, y) for x, y in slab.columns]
    for n in column_nodes:
        hold(n, {3})
    if 'fixed' not in slab.edges:
        # The in-plane rigid-body motion, which the load does not touch: at
        # a shell node a held translation holds only the mean of the
        # thickness, so this leaves the bending free.
        supported = list(held)
        inv = {v: k for k, v in mesh.ids.items()}
        a = supported[0]
        b = max(supported, key=lambda n: (inv[n][0] - inv[a][0]) ** 2 + (inv[n][1] - inv[a][1]) ** 2)
        dx, dy = abs(inv[b][0] - inv[a][0]), abs(inv[b][1] - inv[a][1])
        hold(a, {1, 2})
        hold(b, {2} if dx >= dy else {1})

    beam_elements = []
    for x1, y1, x2, y2, width, depth in slab.beams:
        line = mesh.on_segment((x1, y1), (x2, y2))
        beam_elements.append((line, width, depth))

    with open(path, 'w') as f:
        f.write('*NODE,NSET=NALL\n')
        for (i2, j2), n in sorted(mesh.ids.items(), key=lambda t: t[1]):
            f.write(f'{n},{i2 * mesh.e / 2!r},{j2 * mesh.e / 2!r},0\n')
        f.write('*ELEMENT,TYPE=S8R,ELSET=SLAB\n')
        for k, nodes in enumerate(mesh.elements):
            f.write(f'{k + 1},' + ','.join(map(str, nodes)) + '\n')
        next_element = len(mesh.elements) + 1
        for b, (line, width, depth) in enumerate(beam_elements):
            f.write(f'*ELEMENT,TYPE=B32R,ELSET=BEAM{b + 1}\n')
            for k in range(0, len(line) - 2, 2):
                f.write(f'{next_element},{line[k]},{line[k + 1]},{line[k + 2]}\n')
                next_element += 1
        f.write(f'*MATERIAL,NAME=CONCRETE\n*ELASTIC\n{slab.E!r},{slab.nu!r}\n')
        f.write(f'*SHELL SECTION,ELSET=SLAB,MATERIAL=CONCRETE\n{slab.h!r}\n')
        for b, (line, width, depth) in enumerate(beam_elements):
            # The web below the slab, its axis d/2 below the slab's mid-surface:
            # OFFSET1, in the web's depth d - h, puts the line of the nodes
            # that far above the axis.
            web = depth - slab.h
            offset = (depth / 2) / web
            f.write(f'*BEAM SECTION,ELSET=BEAM{b + 1},MATERIAL=CONCRETE,SECTION=RECT,OFFSET1={offset!r}\n')
            f.write(f'{web!r},{width!r}\n0,0,1\n')
        f.write('*NSET,NSET=PROBES\n' + '\n'.join(str(mesh.id(x, y)) for x, y in probes) + '\n')
        f.write('*NSET,NSET=HELD\n' + '\n'.join(str(n) for n in sorted(held)) + '\n')
        f.write('*BOUNDARY\n')
        for n in sorted(held):
            for dof in sorted(held[n]):
                f.write(f'{n},{dof},{dof}\n')
        f.write('*STEP\n*STATIC\n')
        if slab.q:
            # A shell's pressure acts along its normal, +Z here: the load as it is.
            f.write(f'*DLOAD\nSLAB,P,{slab.q!r}\n')
        if slab.points:
            f.write('*CLOAD\n')
            for p, x, y in slab.points:
                f.write(f'{mesh.id(x, y)},3,{p!r}\n')
        f.write('*NODE PRINT,NSET=PROBES\nU\n*NODE PRINT,NSET=HELD\nRF\n')
        f.write('*NODE FILE\nU\n*EL FILE\nS\n*END STEP\n')
    return edge_nodes, column_nodes


def read_dat(path):
    """The node tables of CalculiX's .dat file: {'displacements': {node:
    (x, y, z)}, 'forces': {...}}."""
    tables, current = {}, None
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if not words[0].lstrip('-').isdigit():
                current = tables.setdefault(words[0], {})
                continue
            if current is not None and len(words) == 4:
                current[int(words[0])] = tuple(float(v) for v in words[1:])
    return tables


def read_frd_stresses(path):
    """The expanded nodes' coordinates and stresses from CalculiX's .frd file
    (fixed columns: a node number in 10, values in 12)."""
    coords, stress = {}, {}
    block = None
    with open(path) as f:
        for line in f:
            if line.startswith('    2C'):
                block = 'nodes'
            elif line.startswith('    3C'):
                block = None
            elif line.startswith(' -4'):
                block = 'stress' if line.split()[1] == 'STRESS' else None
            elif line.startswith(' -3'):
                block = None
            elif line.startswith(' -1') and block:
                n = int(line[3:13])
                values = [float(line[13 + 12 * k:25 + 12 * k]) for k in range((len(line.rstrip('\n')) - 13) // 12)]
                if block == 'nodes':
                    coords[n] = values[:3]
                else:
                    stress[n] = values
    return coords, stress


class ShellResult:
    def __init__(self, slab, mesh, work, probes, ccx):
        base = os.path.join(work, f'shell-{mesh.e:g}')
        edge_nodes, column_nodes = write_shell_model(slab, mesh, base + '.inp', probes)
        env = dict(os.environ, OMP_NUM_THREADS='1', CCX_NPROC_EQUATION_SOLVER='1')
        run = subprocess.run([ccx, '-i', base], cwd=work, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0 or 'ERROR' in run.stdout:
            raise RuntimeError(f'ccx failed on {base}.inp:\n{run.stdout[-2000:]}')
        tables = read_dat(base + '.dat')
        self.w = {}
        for x, y in probes:
            self.w[(x, y)] = tables['displacements'][mesh.id(x, y)][2]
        # The reaction is K·u less the load applied at the held node itself.
        direct = mesh.direct_loads(slab.q)
        for p, x, y in slab.points:
            direct[mesh.id(x, y)] = direct.get(mesh.id(x, y), 0.0) + p
        forces = tables['forces']
        reaction = {n: forces[n][2] - direct.get(n, 0.0) for n in forces}
        self.total_reaction = sum(reaction.values())
        # A node where two supported edges meet gives half its reaction to
        # each.
        count = {}
        for nodes, kind in zip(edge_nodes, slab.edges):
            for n in nodes if kind != 'free' else ():
                count[n] = count.get(n, 0) + 1
        self.edges = [sum(reaction[n] / count[n] for n in nodes) if kind != 'free' else 0.0
                      for nodes, kind in zip(edge_nodes, slab.edges)]
        self.columns = [reaction[n] for n in column_nodes]
        # Moments per width from the stresses on the two faces, which vary
        # linearly through the thickness: m = (sigma_bottom - sigma_top) h²/12,
        # sagging positive. Where a node was expanded twice (a beam's line)
        # the faces' values are averaged.
        coords, stress = read_frd_stresses(base + '.frd')
        h = slab.h
        faces = {}
        wanted = {(round(x, 6), round(y, 6)) for x, y in probes}
        for n, (x, y, z) in coords.items():
            side = 'bottom' if abs(z + h / 2) < 1e-6 else 'top' if abs(z - h / 2) < 1e-6 else None
            key = (round(x, 6), round(y, 6))
            if side and key in wanted and n in stress:
                faces.setdefault((key, side), []).append(stress[n])
        self.m = {}
        for x, y in probes:
            key = (round(x, 6), round(y, 6))
            bottom = mean(faces[(key, 'bottom')])
            top = mean(faces[(key, 'top')])
            self.m[(x, y)] = ((bottom[0] - top[0]) * h * h / 12, (bottom[1] - top[1]) * h * h / 12)
        self.nodes = len(mesh.ids)
        self.elements = len(mesh.elements)

    def value(self, what, x, y):
        if what == 'w':
            return self.w[(x, y)]
        return self.m[(x, y)][0 if what == 'mx' else 1]


def mean(rows):
    return [sum(column) / len(rows) for column in zip(*rows)]




# -- the cases ---------------------------------------------------------------


class Quantity:
    """One figure compared: a node value (w, mx, my) at (x, y), or a
    reaction ('edge', k) or ('column', k), numbered from 1; closed is plate
    theory's figure where there is one."""

    def __init__(self, label, what, x=None, y=None, closed=None, index=None):
        self.label, self.what, self.x, self.y = label, what, x, y
        self.closed, self.index = closed, index

    def of(self, result):
        if self.what == 'edge':
            return edges_of(result)[self.index - 1]
        if self.what == 'column':
            return columns_of(result)[self.index - 1]
        return result.value(self.what, self.x, self.y)


def edges_of(result):
    return result.reactions['edges'] if isinstance(result, LorvanaResult) else result.edges


def columns_of(result):
    return result.reactions['columns'] if isinstance(result, LorvanaResult) else result.columns


class Case:
    def __init__(self, title, slab, quantities, spacings, meshes, checks=(), mirrors=()):
        self.title, self.slab, self.quantities = title, slab, quantities
        self.spacings = spacings    # lorvana's grid spacings
        self.meshes = meshes        # shell element sizes, coarse then fine
        self.checks = checks        # (label, relative tolerance): shell vs closed form
        self.mirrors = mirrors      # (label, label): equal in the shell by symmetry

    def probes(self):
        return sorted({(q.x, q.y) for q in self.quantities if q.x is not None})


def simply_supported(a, b, nu, spacings, meshes, long_edge=False):
    q = -10.0
    slab = Slab(f'simply supported {a:g} m x {b:g} m, nu = {nu:g}',
                [(0, 0), (a, 0), (a, b), (0, b)], ['simple'] * 4, nu=nu, q=q)
    w, mx, my = navier(a, b, -q, slab.D, nu, a / 2, b / 2)
    ws = navier_shear_deflection(slab, a, b, a / 2, b / 2)
    quantities = [Quantity('centre w', 'w', a / 2, b / 2, -w),
                  Quantity('centre w, plate with shear', 'w', a / 2, b / 2, -ws),
                  Quantity('centre mx', 'mx', a / 2, b / 2, mx),
                  Quantity('centre my', 'my', a / 2, b / 2, my),
                  Quantity('mid-edge mx (x = 0)', 'mx', 0, b / 2, 0.0)]
    if long_edge:
        quantities.append(Quantity('mid-edge my (y = 0)', 'my', a / 2, 0, 0.0))
    # Each edge carries the load on its side of the plate: by symmetry the
    # Kirchhoff plate's edge reaction (corner forces included) is fixed by
    # statics for a square.
    for k in range(4):
        quantities.append(Quantity(f'edge {k + 1} reaction', 'edge', index=k + 1,
                                   closed=-q * a * b / 4 if a == b else None))
    checks = [('centre w, plate with shear', 0.005), ('centre mx', 0.005), ('centre my', 0.005)]
    return Case(f'{slab.name}, q = 10 kN/m², h = 0.2 m', slab, quantities, spacings, meshes, checks)


def clamped_square(spacings, meshes):
    a, nu, q = 6.0, 0.2, -10.0
    slab = Slab('clamped 6 m square, nu = 0.2', [(0, 0), (a, 0), (a, a), (0, a)], ['fixed'] * 4, nu=nu, q=q)
    m_centre = CLAMPED_M_CENTRE_03 / 1.3 * (1 + nu)
    quantities = [Quantity('centre w', 'w', a / 2, a / 2, q * CLAMPED_W * a ** 4 / slab.D),
                  Quantity('centre mx', 'mx', a / 2, a / 2, -q * m_centre * a * a),
                  Quantity('mid-edge mx (x = 0)', 'mx', 0, a / 2, -q * CLAMPED_M_EDGE * a * a)]
    checks = [('centre w', 0.03), ('centre mx', 0.02), ('mid-edge mx (x = 0)', 0.02)]
    return Case(slab.name + ', q = 10 kN/m², h = 0.2 m', slab, quantities, spacings, meshes, checks)


def l_slab(spacings, meshes):
    outline = [(0, 0), (8, 0), (8, 4), (4, 4), (4, 8), (0, 8)]
    slab = Slab('L slab, symmetric about y = x, simply supported', outline, ['simple'] * 6, q=-10.0)
    quantities = [Quantity(f'edge {k} reaction', 'edge', index=k) for k in range(1, 7)]
    quantities += [Quantity('w at (2, 2)', 'w', 2, 2), Quantity('w at (6, 2)', 'w', 6, 2),
                   Quantity('w at (2, 6)', 'w', 2, 6)]
    mirrors = [('edge 1 reaction', 'edge 6 reaction'), ('edge 2 reaction', 'edge 5 reaction'),
               ('edge 3 reaction', 'edge 4 reaction'), ('w at (6, 2)', 'w at (2, 6)')]
    return Case(slab.name + ' (edges 1|6, 2|5, 3|4 mirror each other), q = 10 kN/m²',
                slab, quantities, spacings, meshes, mirrors=mirrors)


def flat_slab(spacings, meshes):
    columns = [(x, y) for y in (0, 5, 10) for x in (0, 5, 10)]
    slab = Slab('flat slab 10 m x 10 m on 3 x 3 pinned columns at 5 m, free edges',
                [(0, 0), (10, 0), (10, 10), (0, 10)], ['free'] * 4, q=-10.0, columns=columns)
    quantities = [Quantity('column (0, 0), corner', 'column', index=1),
                  Quantity('column (5, 0), edge', 'column', index=2),
                  Quantity('column (5, 5), centre', 'column', index=5),
                  Quantity('mid-panel w (2.5, 2.5)', 'w', 2.5, 2.5),
                  Quantity('mid-edge w (2.5, 0)', 'w', 2.5, 0)]
    return Case(slab.name + ', q = 10 kN/m², nu = 0.2', slab, quantities, spacings, meshes)


def beam_slab(spacings, meshes):
    slab = Slab('8 m x 6 m slab: front edge on a beam 0.2 x 0.6 between two columns, back edge simple',
                [(0, 0), (8, 0), (8, 6), (0, 6)], ['free', 'free', 'simple', 'free'], q=-10.0,
                columns=[(0, 0), (8, 0)], beams=[(0, 0, 8, 0, 0.2, 0.6)])
    quantities = [Quantity('beam midspan w (4, 0)', 'w', 4, 0),
                  Quantity('w at (4, 3)', 'w', 4, 3),
                  Quantity('column (0, 0)', 'column', index=1),
                  Quantity('back edge reaction', 'edge', index=3)]
    return Case(slab.name + ', q = 10 kN/m², nu = 0.2', slab, quantities, spacings, meshes)


def t_beam(spacings, meshes):
    """A check of the shell model's beams rather than a slab: a 1 m strip
    on a beam along its middle, simply supported at the ends, is a T beam
    whose whole flange works (nu = 0, so the flange's lateral contraction is
    free either way): 5qL⁴/384EI, plus qL²/8GAs with the web's whole depth
    as shear area, the shear that the shell's beam elements carry."""
    L, width, depth, h, q = 8.0, 0.2, 0.6, 0.2, -10.0
    slab = Slab('T beam: a 1 m x 8 m strip on a beam 0.2 x 0.6 along its middle, simple ends, nu = 0',
                [(0, 0), (L, 0), (L, 1), (0, 1)], ['free', 'simple', 'free', 'simple'], nu=0.0, q=q,
                beams=[(0, 0.5, L, 0.5, width, depth)])
    flange, web = 1.0 * h, width * (depth - h)
    z_web = -depth / 2
    z_bar = web * z_web / (flange + web)
    I = 1.0 * h ** 3 / 12 + flange * z_bar ** 2 + width * (depth - h) ** 3 / 12 + web * (z_web - z_bar) ** 2
    G = slab.E / (2 * (1 + slab.nu))
    load = q * 1.0
    w = 5 * load * L ** 4 / (384 * slab.E * I) + load * L ** 2 / (8 * G * width * depth)
    quantities = [Quantity('midspan w on the beam (4, 0.5)', 'w', 4, 0.5, w),
                  Quantity('midspan w at the edge (4, 0)', 'w', 4, 0, w)]
    checks = [('midspan w on the beam (4, 0.5)', 0.015)]
    return Case(slab.name + ', q = 10 kN/m²', slab, quantities, spacings, meshes, checks)


def levy_plate(spacings, meshes):
    a, b, nu, q = 6.0, 6.0, 0.2, -10.0
    slab = Slab('6 m square simply supported on x = 0 and x = 6, free on y = 0 and y = 6, nu = 0.2',
                [(0, 0), (a, 0), (a, b), (0, b)], ['free', 'simple', 'free', 'simple'], nu=nu, q=q)

    def closed(x, y):
        return levy_free(a, b, -q, slab.D, nu, x, y)
    quantities = [Quantity('centre w', 'w', a / 2, b / 2, -closed(a / 2, b / 2)[0]),
                  Quantity('mid free edge w (3, 0)', 'w', a / 2, 0, -closed(a / 2, 0)[0]),
                  Quantity('centre mx', 'mx', a / 2, b / 2, closed(a / 2, b / 2)[1]),
                  Quantity('centre my', 'my', a / 2, b / 2, closed(a / 2, b / 2)[2]),
                  Quantity('mid free edge mx (3, 0)', 'mx', a / 2, 0, closed(a / 2, 0)[1]),
                  Quantity('mid free edge my (3, 0)', 'my', a / 2, 0, 0.0)]
    # The shell's transverse shear adds about 0.5 % to the deflections.
    checks = [('centre w', 0.01), ('mid free edge w (3, 0)', 0.01), ('centre mx', 0.01),
              ('mid free edge mx (3, 0)', 0.01)]
    return Case(slab.name + ', q = 10 kN/m², h = 0.2 m', slab, quantities, spacings, meshes, checks)


def balcony(spacings, meshes):
    slab = Slab('balcony 4 m x 2 m clamped along y = 0, free elsewhere',
                [(0, 0), (4, 0), (4, 2), (0, 2)], ['fixed', 'free', 'free', 'free'],
                points=[(-10.0, 4, 2)])
    # Where the clamped edge meets the free one below the load the moment
    # is singular (it grows on every refinement of the shell); half a metre
    # in, it has converged.
    quantities = [Quantity('w under the load (4, 2)', 'w', 4, 2),
                  Quantity('w at the other corner (0, 2)', 'w', 0, 2),
                  Quantity('root my (4, 0), corner: singular', 'my', 4, 0),
                  Quantity('root my (3.5, 0)', 'my', 3.5, 0),
                  Quantity('root my (2, 0)', 'my', 2, 0),
                  Quantity('root reaction', 'edge', index=1, closed=10.0)]
    return Case(slab.name + ', P = 10 kN down at the free corner (4, 2), nu = 0.2',
                slab, quantities, spacings, meshes)


def cases(quick):
    """Each case with lorvana's spacings and the shell's element sizes: in
    full, the shell's once refined, which shows how far it has converged;
    quick, the coarsest of each that still passes the shell's checks."""
    spacings = [1.0] if quick else [1.0, 0.5, 0.25, 0.125]
    shell = [0.25] if quick else [0.25, 0.125]
    coarse = [0.5] if quick else [0.5, 0.25]
    return [
        simply_supported(6, 6, 0.0, spacings, shell),
        simply_supported(6, 6, 0.2, spacings, shell),
        simply_supported(12, 6, 0.0, spacings, shell, long_edge=True),
        simply_supported(12, 6, 0.2, spacings, shell, long_edge=True),
        clamped_square(spacings, shell),
        l_slab([0.5] if quick else [0.5, 0.25, 0.125, 0.0625], [0.5] if quick else shell),
        flat_slab([0.5] if quick else spacings, [0.5] if quick else shell),
        t_beam(spacings, shell),
        beam_slab(spacings, coarse),
        balcony(spacings, [0.125] if quick else [0.125, 0.0625]),
        levy_plate(spacings, shell),
    ]


# -- the table ---------------------------------------------------------------


def figure(v, what):
    if v is None:
        return '-'
    if what == 'w':
        return f'{v * 1000:.4f}'
    return f'{v:.3f}'


def run_case(case, cli, ccx, work, out):
    t0 = time.time()
    shells = [ShellResult(case.slab, ShellMesh(case.slab, e), work, case.probes(), ccx) for e in case.meshes]
    lorvanas = [run_lorvana(cli, case.slab, s, work) for s in case.spacings]
    shell = shells[-1]
    header = ['', 'closed form'] + [f'shell {e:g}' for e in case.meshes] + [f'lorvana {s:g}' for s in case.spacings]
    rows = []
    failures = []
    for q in case.quantities:
        row = [q.label, figure(q.closed, q.what)]
        row += [figure(q.of(r), q.what) for r in shells + lorvanas]
        rows.append(row)
    for label, tolerance in case.checks:
        q = next(q for q in case.quantities if q.label == label)
        error = (q.of(shell) - q.closed) / abs(q.closed)
        if abs(error) > tolerance:
            failures.append(f'{case.title}: shell {label} {q.of(shell):.6g} against {q.closed:.6g}, '
                            f'{error * 100:+.2f}% (tolerance {tolerance * 100:g}%)')
    for a, b in case.mirrors:
        va, vb = (next(q for q in case.quantities if q.label == label).of(shell) for label in (a, b))
        if abs(va - vb) > 1e-4 * abs(va):
            failures.append(f'{case.title}: in the shell {a} is {va:.6g} and {b} {vb:.6g}; they mirror each other')
    load = -(case.slab.q * polygon_area(case.slab.outline) + sum(p for p, _, _ in case.slab.points))
    if abs(shell.total_reaction - load) > 1e-4 * abs(load):
        failures.append(f'{case.title}: the shell\'s reactions add up to {shell.total_reaction:.6g}, the load to {load:.6g}')
    widths = [max(len(r[k]) for r in rows + [header]) for k in range(len(header))]
    out.write(f'\n{case.title}\n')
    out.write('shell: ' + ', '.join(f'{e:g} m: {s.elements} S8R, {s.nodes} nodes' for e, s in zip(case.meshes, shells))
              + '; lorvana: ' + ', '.join(f'{s:g} m: {r.nodes_count} nodes' for s, r in zip(case.spacings, lorvanas))
              + f' ({time.time() - t0:.0f} s)\n')
    for row in [header] + rows:
        out.write('  '.join([row[0].ljust(widths[0])] + [c.rjust(w) for c, w in zip(row[1:], widths[1:])]).rstrip() + '\n')
    out.flush()
    return failures


def polygon_area(polygon):
    n = len(polygon)
    return abs(sum(polygon[k][0] * polygon[(k + 1) % n][1] - polygon[(k + 1) % n][0] * polygon[k][1]
                   for k in range(n))) / 2


def navier_against_tables():
    """The series against Timoshenko and Woinowsky-Krieger's table 8 for
    the simply supported square (nu = 0.3), to the table's digits, before the
    series judges the shell model."""
    w, mx, _ = navier(1.0, 1.0, 1.0, 1.0, 0.3, 0.5, 0.5)
    if round(w, 5) != 0.00406 or round(mx, 4) != 0.0479:
        return [f'Navier\'s series gives w = {w:.6f} q·a⁴/D and mx = {mx:.5f} q·a² at the centre of the '
                'simply supported square, not 0.00406 and 0.0479']
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--quick', action='store_true', help='the coarsest spacings and meshes only')
    parser.add_argument('--lorvana', default=os.path.join(ROOT, 'build', 'lorvana-cli'), help='lorvana-cli to run')
    parser.add_argument('--keep', metavar='DIR', help='leave the models and results in DIR')
    parser.add_argument('--only', metavar='N,N', help='run only these slabs, numbered from 1 as listed')
    args = parser.parse_args()
    ccx = shutil.which('ccx')
    if ccx is None:
        print('SKIP: CalculiX (ccx) is not installed; apt-get install calculix-ccx')
        return 77
    if not os.access(args.lorvana, os.X_OK):
        print(f'{args.lorvana}: not built')
        return 1
    t0 = time.time()
    work = args.keep or tempfile.mkdtemp(prefix='shell-reference-')
    os.makedirs(work, exist_ok=True)
    failures = navier_against_tables()
    try:
        print('Slabs: lorvana (grid spacing in m) against a CalculiX S8R shell model (element size in m) '
              'and plate theory.\nw in mm, moments in kN·m/m, reactions in kN; Z up, sagging positive.')
        only = {int(n) for n in args.only.split(',')} if args.only else None
        for number, case in enumerate(cases(args.quick), 1):
            if only and number not in only:
                continue
            directory = os.path.join(work, f'case-{number}')
            os.makedirs(directory, exist_ok=True)
            failures += run_case(case, args.lorvana, ccx, directory, sys.stdout)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print(f'\n{time.time() - t0:.0f} s')
    for f in failures:
        print('FAILED: ' + f)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
