// The names of the IGES entity kinds of the published format, singular and plural.
#include "Exchange/IgesEntityKinds.h"

#include <algorithm>
#include <iterator>

namespace {

struct Kind {
    SInt32 type;
    const char* one;
    const char* many;
    bool curve;
};

constexpr Kind kKinds[] = {
    {100, "circular arc", "circular arcs", true},
    {102, "composite curve", "composite curves", true},
    {104, "conic arc", "conic arcs", true},
    {106, "copious-data curve", "copious-data curves", true},
    {108, "plane", "planes", false},
    {110, "line", "lines", true},
    {112, "parametric spline curve", "parametric spline curves", true},
    {114, "parametric spline surface", "parametric spline surfaces", false},
    {116, "point", "points", false},
    {118, "ruled surface", "ruled surfaces", false},
    {120, "surface of revolution", "surfaces of revolution", false},
    {122, "tabulated cylinder", "tabulated cylinders", false},
    {123, "direction", "directions", false},
    {124, "transformation matrix", "transformation matrices", false},
    {125, "flash", "flashes", false},
    {126, "rational B-spline curve", "rational B-spline curves", true},
    {128, "rational B-spline surface", "rational B-spline surfaces", false},
    {130, "offset curve", "offset curves", true},
    {132, "connect point", "connect points", false},
    {134, "node", "nodes", false},
    {136, "finite element", "finite elements", false},
    {140, "offset surface", "offset surfaces", false},
    {141, "boundary", "boundaries", false},
    {142, "curve on a parametric surface", "curves on parametric surfaces", true},
    {143, "bounded surface", "bounded surfaces", false},
    {144, "trimmed surface", "trimmed surfaces", false},
    {150, "block", "blocks", false},
    {152, "right angular wedge", "right angular wedges", false},
    {154, "right circular cylinder", "right circular cylinders", false},
    {156, "right circular cone frustum", "right circular cone frustums", false},
    {158, "sphere", "spheres", false},
    {160, "torus", "tori", false},
    {162, "solid of revolution", "solids of revolution", false},
    {164, "solid of linear extrusion", "solids of linear extrusion", false},
    {168, "ellipsoid", "ellipsoids", false},
    {180, "boolean tree", "boolean trees", false},
    {184, "solid assembly", "solid assemblies", false},
    {186, "manifold solid", "manifold solids", false},
    {190, "plane surface", "plane surfaces", false},
    {192, "cylindrical surface", "cylindrical surfaces", false},
    {194, "conical surface", "conical surfaces", false},
    {196, "spherical surface", "spherical surfaces", false},
    {198, "toroidal surface", "toroidal surfaces", false},
    {202, "angular dimension", "angular dimensions", false},
    {204, "curve dimension", "curve dimensions", false},
    {206, "diameter dimension", "diameter dimensions", false},
    {208, "flag note", "flag notes", false},
    {210, "general label", "general labels", false},
    {212, "general note", "general notes", false},
    {213, "new general note", "new general notes", false},
    {214, "leader", "leaders", false},
    {216, "linear dimension", "linear dimensions", false},
    {218, "ordinate dimension", "ordinate dimensions", false},
    {220, "point dimension", "point dimensions", false},
    {222, "radius dimension", "radius dimensions", false},
    {228, "general symbol", "general symbols", false},
    {230, "sectioned area", "sectioned areas", false},
    {302, "associativity definition", "associativity definitions", false},
    {304, "line font definition", "line font definitions", false},
    {306, "macro definition", "macro definitions", false},
    {308, "subfigure definition", "subfigure definitions", false},
    {310, "text font definition", "text font definitions", false},
    {312, "text display template", "text display templates", false},
    {314, "colour definition", "colour definitions", false},
    {316, "units data", "units data", false},
    {320, "network subfigure definition", "network subfigure definitions", false},
    {322, "attribute table definition", "attribute table definitions", false},
    {402, "associativity", "associativities", false},
    {404, "drawing", "drawings", false},
    {406, "property", "properties", false},
    {408, "subfigure instance", "subfigure instances", false},
    {410, "view", "views", false},
    {412, "rectangular array", "rectangular arrays", false},
    {414, "circular array", "circular arrays", false},
    {416, "external reference", "external references", false},
    {418, "nodal load", "nodal loads", false},
    {420, "network subfigure instance", "network subfigure instances", false},
    {422, "attribute table instance", "attribute table instances", false},
    {430, "solid instance", "solid instances", false},
    {502, "vertex list", "vertex lists", false},
    {504, "edge list", "edge lists", false},
    {508, "loop", "loops", false},
    {510, "face", "faces", false},
    {514, "shell", "shells", false},
};

const Kind* KindOf(SInt32 type) {
    auto it = std::lower_bound(std::begin(kKinds), std::end(kKinds), type,
                               [](const Kind& k, SInt32 t) { return k.type < t; });
    return it != std::end(kKinds) && it->type == type ? it : nullptr;
}

} // namespace

std::string IGESEntityKindCount(SInt32 type, SInt32 count) {
    std::string n = std::to_string(count) + " ";
    const Kind* k = KindOf(type);
    if (k == nullptr) return n + (count == 1 ? "entity" : "entities") + " of type " + std::to_string(type);
    return n + (count == 1 ? k->one : k->many) + " (" + std::to_string(type) + ")";
}

bool IGESEntityIsCurve(SInt32 type) {
    const Kind* k = KindOf(type);
    return k != nullptr && k->curve;
}
