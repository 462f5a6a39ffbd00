"""Reads a DXF file with ezdxf, audits it and prints what it holds, one line per item.

    dump_dxf.py [--exact] [--tables] FILE

Output (UTF-8), reals with six decimals (with --exact: as "%.17g", every digit of the
double read):
    audit errors=N
    extents min=X,Y,Z max=X,Y,Z    (with --tables; "extents none" without $EXTMIN/$EXTMAX)
    layer NAME color=C linetype=T  (with --tables: the layer table, but for the "Defpoints"
                                    layer ezdxf makes itself)
    block NAME layer=LAYER base=X,Y,Z
      CIRCLE layer=LAYER center=X,Y,Z radius=R        (the entities of the block)
    INSERT layer=LAYER block=NAME at=X,Y,Z rotation=A  (the model space, in file order)
    TEXT layer=LAYER at=X,Y,Z height=H rotation=A text=TEXT
    POINT layer=LAYER at=X,Y,Z
The model and paper space blocks are left out. Exit status 0 when the file was read.
"""
import sys

import ezdxf

EXACT = "--exact" in sys.argv[1:]
TABLES = "--tables" in sys.argv[1:]


def real(value):
    return ("%.17g" if EXACT else "%.6f") % value


def point(vec):
    return ",".join(real(v) for v in (vec.x, vec.y, vec.z))


def entity(e):
    kind = e.dxftype()
    if kind == "CIRCLE":
        return "CIRCLE layer=%s center=%s radius=%s" % (
            e.dxf.layer, point(e.dxf.center), real(e.dxf.radius))
    if kind == "INSERT":
        return "INSERT layer=%s block=%s at=%s rotation=%s" % (
            e.dxf.layer, e.dxf.name, point(e.dxf.insert), real(e.dxf.rotation))
    if kind == "TEXT":
        return "TEXT layer=%s at=%s height=%s rotation=%s text=%s" % (
            e.dxf.layer, point(e.dxf.insert), real(e.dxf.height), real(e.dxf.rotation),
            e.dxf.text)
    if kind == "POINT":
        return "POINT layer=%s at=%s" % (e.dxf.layer, point(e.dxf.location))
    return kind


def main():
    doc = ezdxf.readfile([a for a in sys.argv[1:] if not a.startswith("--")][0])
    auditor = doc.audit()
    out = ["audit errors=%d" % len(auditor.errors)]
    out += ["audit error: %s" % str(error) for error in auditor.errors]
    if TABLES:
        if "$EXTMIN" in doc.header and "$EXTMAX" in doc.header:
            out.append("extents min=%s max=%s" % (
                point(ezdxf.math.Vec3(doc.header["$EXTMIN"])),
                point(ezdxf.math.Vec3(doc.header["$EXTMAX"]))))
        else:
            out.append("extents none")
        out += ["layer %s color=%d linetype=%s" % (
            layer.dxf.name, layer.dxf.color, layer.dxf.linetype)
            for layer in doc.layers if layer.dxf.name != "Defpoints"]
    for block in doc.blocks:
        if block.name.lower() in ("*model_space", "*paper_space"):
            continue
        out.append("block %s layer=%s base=%s" % (
            block.name, block.block.dxf.layer, point(block.block.dxf.base_point)))
        out += ["  " + entity(e) for e in block]
    out += [entity(e) for e in doc.modelspace()]
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()
