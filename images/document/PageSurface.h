#pragma once
// Pages as Cairo image surfaces and back: the form in which the image view
// draws on a page. A surface holds the page as it looks (ink dark), whatever
// the record's bit convention.

#include "images/library/ImageRec.h"

typedef struct _cairo_surface cairo_surface_t;

// An RGB24 surface of the page's size showing the page; null for a page of a
// type that cannot be shown or when memory runs out. The caller destroys it.
cairo_surface_t* PageToSurface(const TImageRec* page);
// A new record of the surface's pixels: bilevel (a pixel darker than middle
// grey is a set, black bit) or 8-bit grey (the mean of the three colour
// bytes, over white where the surface is transparent). Null for a surface
// that is not an image surface of 32 bits a pixel.
TImageRecPtr SurfaceToPage(cairo_surface_t* surface, bool bilevel, int xppm, int yppm);
