#pragma once

// The formulas of the layer wizards at one spectral point: a glass pane (taken as 0.4 cm thick)
// from its reflectance and transmittance, and from panes measured alone and together the spectra
// of a coating on glass, the optical constants of a laminate's foil and of a screen print.

struct pane_optics {
    double r = 0;        // reflectance of one air/glass face from R and T
    double kappa = 0;    // extinction index of the glass
    double n = 0;        // refractive index of the glass
    double r_face = 0;   // face reflectance recomputed from n
    double x = 0;        // internal transmittance of the pane
};

// A pane of R and T at the wavenumber (1/cm); clip_kappa sets an extinction that is not 0 or more
// to 0.
pane_optics single_pane(double reflectance, double transmittance, double wavenumber, bool clip_kappa);

struct coating_spectra {
    float reflectance_top = 0;
    float reflectance_bottom = 0;
    float transmittance = 0;
};

// The coating's spectra from the uncoated pane (rho_s, tau_s) and the coated pane (rho_1 from the
// coating side, rho_2 from the glass side, tau); each clipped to 0 .. 1, values that are no number
// giving 0.
coating_spectra glass_coating_point(double rho_s, double tau_s, double rho_1, double rho_2, double tau,
                                    double wavenumber);

struct dielectric_point {
    float eps1 = 0;
    float eps2 = 0;
};

// The foil of a float/foil/float laminate of the thickness (cm) from both panes and the laminate.
dielectric_point foil_point(double r_1, double t_1, double r_2, double t_2, double r_foil, double t_foil,
                            double wavenumber, double thickness_cm);

// A print of the area fraction and thickness (cm) on the substrate (r_1, t_1), from the printed
// sample's transmittance; the print takes the substrate's refractive index.
dielectric_point screenprint_point(double r_1, double t_1, double t_screenprint, double area_fraction,
                                   double wavenumber, double thickness_cm);
