#pragma once
// Twips (1/1440 inch) to pixels at the screen's logical resolution: 15 twips a pixel at 96
// dpi, fewer on screens set to a higher logical dpi.

namespace qb::qt {

class Scale {
public:
    explicit Scale(double logicalDpi = 96.0);
    // The primary screen's logical dpi (96 when there is no screen).
    static Scale forScreen();

    int pixels(int twips) const;
    int twips(int pixels) const;
    double dpi() const { return dpi_; }

private:
    double dpi_;
};

}  // namespace qb::qt
