/* Resource-only modules (satellites): one .rsrc section and nothing else. The default
   script would add ld's constructor lists in .text, an export and an empty import
   directory. */
SECTIONS
{
  .rsrc __image_base__ + __section_alignment__ : { *(.rsrc) *(SORT(.rsrc$*)) }
  /DISCARD/ : { *(*) }
}
