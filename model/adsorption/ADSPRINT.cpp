// ADSPRINT: the adsorption parameters block of the report (electrostatic models only).
//   1. The heading of the model (constant capacitance, triple layer, diffuse layer).
//   2. For every surface slot in use: its number, the potentials and charges of the three
//      planes (the b- and d-plane values only for the triple layer, zeros otherwise), the
//      adsorbent concentration and the specific surface area.
#include "model/ops.h"

namespace model {

namespace {

void write_heading(Model& m, fio::RecordSink& out) {
    static const fio::Format& cc =
        fio::layout("(//,1X,'**** CONSTANT CAPACITANCE ADSORPTION MODEL ****')");
    static const fio::Format& tl =
        fio::layout("(//,1X,'******** TRIPLE LAYER ADSORPTION MODEL ********')");
    static const fio::Format& dl =
        fio::layout("(//,1X,'******* DIFFUSE LAYER ADSORPTION MODEL ********')");
    const fio::Format& f = m.ads_class == 2 ? cc : m.ads_class == 3 ? tl : dl;
    fio::Writer(out, f).end();
}

void write_surface(Model& m, fio::RecordSink& out, int k) {
    static const fio::Format& number =
        fio::layout("(//,1X,' **** Parameters For Adsorbent Number ',I1,' ****')");
    static const fio::Format& planes = fio::layout(
        "(1X,'  Electrostatic Variables:  psi0 = ',F8.6,4X,' sig0 = ',F8.6,/,"
        "1X,'                            psib = ',F8.6,4X,' sigb = ',F8.6,/,"
        "1X,'                            psid = ',F8.6,4X,' sigd = ',F8.6)");
    static const fio::Format& solid = fio::layout("(1X,'  Adsorbent Concentration (g/l): ',F7.3)");
    static const fio::Format& area =
        fio::layout("(1X,'  Specific Surface Area (sq. meters/g): ',F7.2)");
    // The outer planes have values only in the triple layer model.
    const bool outer = m.ads_class == 3;
    fio::write(out, number, k);
    fio::write(out, planes, m.surf_psi0(k), m.surf_sig0(k),
               outer ? m.surf_psib(k) : 0.0, outer ? m.surf_sigb(k) : 0.0,
               outer ? m.surf_psid(k) : 0.0, outer ? m.surf_sigd(k) : 0.0);
    fio::write(out, solid, m.surf_solid(k));
    fio::write(out, area, m.surf_area(k));
}

}  // namespace

void ADSPRINT(Model& m) {
    if (m.ads_class < 2 || m.ads_class > 4) return;
    fio::RecordSink& out = m.unit(m.unit_output);
    write_heading(m, out);
    for (int k = 1; k <= MAXSURF; ++k) {
        if (m.surf_solid(k) < m.tiny) continue;
        write_surface(m, out, k);
    }
}

}  // namespace model
